// The daily run's days on a clock the test moves: the seed changes at UTC midnight, a run of yesterday's
// seed is still taken for 30 minutes after it (and counts on yesterday's board), and not after. The
// service runs in this process on a real store and real replay workers (the stand-in worker).
#include <gtest/gtest.h>

#include <fstream>

#include "server/replay/replay_farm.h"
#include "server/services/account_service.h"
#include "server/services/config_service.h"
#include "server/services/daily_service.h"
#include "server/services/run_verifier.h"
#include "server/services/secure_random.h"
#include "tests/server/board_client.h"
#include "tests/server/test_store.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr std::int64_t kMidnight = 1798761600;  // 2027-01-01 00:00:00 UTC

class DailyServiceTest : public ::testing::Test {
protected:
    DailyServiceTest() {
        EXPECT_FALSE(server::ApplyConfigJson(config_, board_client::ReadText(test_support::ServerProcess::DefaultConfig()),
                                             "settings"));
        std::filesystem::create_directories(folder_ / "content");
        std::ofstream(folder_ / "content" / "version") << "00000000000000aa\n";
        std::filesystem::create_directories(folder_ / "tables");
        config_.replay.program = FLOEBOLT_FAKE_REPLAY_WORKER;
        config_.replay.content = {folder_ / "content"};
        config_.replay.workers = 1;
        store_ = test_support::OpenTestStore(folder_ / "daily.sqlite3");
        tables_ = std::make_unique<server::ConfigService>(folder_ / "tables", config_.cipher);
        const auto clock = [this] { return now_; };
        accounts_ = std::make_unique<server::AccountService>(config_, *store_, *tables_, clock);
        farm_ = std::make_unique<server::ReplayFarm>(config_.replay);
        verifier_ = std::make_unique<server::RunVerifier>(config_.replay, farm_.get());
        daily_ = std::make_unique<server::DailyService>(config_, *store_, *accounts_, verifier_.get(), clock);
    }

    // A player with a session key.
    std::string NewSession(const std::string& code) {
        const auto id = store_->CreatePlayer("udid", code, now_);
        const std::string key = server::SecureRandom::SessionKey();
        store_->CreateSession(*id, server::Sha256Hex(key), now_, "udid");
        return key;
    }

    static std::string Log(std::int64_t seed, std::int64_t score) {
        return "# floebolt run recording\nseed " + std::to_string(seed) +
               "\ncontent 00000000000000aa\nframes 600\nend obstacle\nscore " + std::to_string(score) +
               "\nfish 0\n120 0 1 1 began\n";
    }

    test_support::TempFolder folder_{"floebolt-daily-service"};
    server::ServerConfig config_;
    std::int64_t now_ = kMidnight - 600;  // ten minutes before midnight
    std::unique_ptr<server::Store> store_;
    std::unique_ptr<server::ConfigService> tables_;
    std::unique_ptr<server::AccountService> accounts_;
    std::unique_ptr<server::ReplayFarm> farm_;
    std::unique_ptr<server::RunVerifier> verifier_;
    std::unique_ptr<server::DailyService> daily_;
};

TEST_F(DailyServiceTest, ARunBegunBeforeMidnightCountsForItsDayUpToHalfAnHourAfter) {
    const std::string ann = NewSession("c-ann"), bob = NewSession("c-bob");
    const std::int64_t yesterdaySeed = daily_->SeedOf("2026-12-31");
    const std::string seedText = std::to_string(yesterdaySeed);
    EXPECT_EQ(daily_->Board("").substr(0, 11 + seedText.size() + 5), "2026-12-31;" + seedText + ";600\r");

    now_ = kMidnight + 29 * 60;  // 29 minutes into the new day
    const std::int64_t todaySeed = daily_->SeedOf("2027-01-01");
    ASSERT_NE(todaySeed, yesterdaySeed);  // drawn anew (a 1 in 2^31 chance of a false failure)
    EXPECT_EQ(daily_->Rank(ann, 700, Log(yesterdaySeed, 700)), "1;1;700;1");
    EXPECT_EQ(store_->DailyStandingOf("2026-12-31", 1).best, 700);
    EXPECT_EQ(store_->DailyStandingOf("2027-01-01", 1).best, 0);
    EXPECT_EQ(daily_->Rank(bob, 500, Log(todaySeed, 500)), "1;1;500;1");

    now_ = kMidnight + 31 * 60;
    EXPECT_EQ(daily_->Rank(ann, 900, Log(yesterdaySeed, 900)).substr(0, 3), "-6;");
    EXPECT_EQ(store_->DailyStandingOf("2026-12-31", 1).best, 700);
    // A clock moved back answers the board of the day it says, with that day's seed.
    now_ = kMidnight - 3600;
    EXPECT_EQ(daily_->Board("").substr(0, 11 + seedText.size()), "2026-12-31;" + seedText);
}

}  // namespace
