// What an anonymous client can make the server do, on the real server: accounts and verification mails per
// address, no first-password mail without a session, a forgotten-password reply that does not tell known
// addresses from unknown ones, password hashing bounded in memory, and the data folder's modes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <thread>
#include <vector>

#include "tests/server/board_client.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test_support::ServerProcess;

// Starts real servers on the default settings, changed by a JSON patch where a test needs it, and
// counts what they let one client do. Requests go through the fixture: Create makes an account,
// and its session key goes into Verify, which asks for a mail and returns the short reply code.
// Mails are written after the reply, so tests wait for them with Mails instead of counting files
// at once. Timings are only printed; the checks are on counts, codes, memory growth and file
// modes.
ServerProcess::Options With(std::string patch) {
    ServerProcess::Options options;
    options.settingsPatch = std::move(patch);
    return options;
}

class FloodLimitsTest : public ::testing::Test {
protected:
    FloodLimitsTest() : shared_(board_client::SharedConfig(ServerProcess::DefaultConfig())), client_(shared_) {}

    // With isSet 1 the request is for a first-password code and needs a session; with 0 it is for
    // a forgotten password and needs none. An empty key leaves the parameter out altogether
    // instead of sending it empty.
    static std::string Verify(const ServerProcess& server, const std::string& email, int isSet, const std::string& sekey) {
        return server.Get("/?r=player/email-verify&email=" + board_client::Encode(email) + "&ischi=0&isSet=" +
                          std::to_string(isSet) + (sekey.empty() ? "" : "&sekey=" + board_client::Encode(sekey)))
            .body;
    }
    static std::size_t CountMails(const ServerProcess& server) {
        const auto outbox = server.dataDir() / "outbox";
        // Iterating over a folder that does not exist would throw, so a missing outbox counts as
        // no mails.
        if (!std::filesystem::exists(outbox)) return 0;
        std::size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(outbox)) n += entry.path().extension() == ".eml";
        return n;
    }
    // The mails in the outbox once the courier, which writes them just after the reply, has had time for
    // `expected` of them (however loaded the machine), plus a short settle in which any extra one shows.
    static std::size_t Mails(const ServerProcess& server, std::size_t expected) {
        // The wait ends as soon as the expected number is there. With 0 expected it is skipped,
        // and only the settle time below gives an unwanted mail the chance to appear.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (CountMails(server) < expected && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
        std::this_thread::sleep_for(300ms);
        // Counts afresh, so the result can be above the expected number, or below it if the
        // deadline passed.
        return CountMails(server);
    }
    board_client::Account Create(const ServerProcess& server) const {
        // An unreadable reply gives a default account instead of throwing, so the trouble shows in
        // the caller's next check.
        return board_client::ReadAccount(server.Get(client_.CreateQuery("device")).body).value_or(board_client::Account{});
    }

    // The client is built from this member, and members are initialised in the order they are
    // declared, so it must stay first.
    board_client::Shared shared_;
    board_client::Client client_;
};

TEST_F(FloodLimitsTest, AccountsFromOneAddressAreCountedPerWindow) {
    ServerProcess server;  // the shipped limits: 20 an hour from one address
    int accepted = 0;
    const auto start = Clock::now();
    // The device name changes with every request, so the address is all they have in common. The
    // loop takes far less than the hour, so no place is freed on the way: 20 are accepted and 80
    // get -1.
    for (int i = 0; i < 100; ++i) accepted += server.Get(client_.CreateQuery("device-" + std::to_string(i))).body != "-1";
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    std::printf("[ figures ] accounts accepted from one address: %d of 100 in %lld ms\n", accepted,
                static_cast<long long>(took));
    EXPECT_EQ(accepted, 20);
}

TEST_F(FloodLimitsTest, VerificationMailsAreCountedPerAddressAndPerTarget) {
    // Without a resend wait, repeated requests to one address are held back by the mail limits
    // alone.
    ServerProcess server(With(R"({"accounts": {"verifyResendSeconds": 0}})"));  // mails: 10 per address, 4 per target
    const auto a = Create(server);
    int toOne = 0;
    for (int i = 0; i < 20; ++i) toOne += Verify(server, "victim@example.org", 1, a.sekey) == "0";
    EXPECT_EQ(toOne, 4);
    EXPECT_EQ(Verify(server, "VICTIM@example.org", 1, a.sekey), "-3");  // one target in any letter case
    int toMany = 0;
    for (int i = 0; i < 20; ++i) toMany += Verify(server, "p" + std::to_string(i) + "@example.org", 1, a.sekey) == "0";
    std::printf("[ figures ] mails accepted from one address: %d of 20 to one target, %d of 20 more to others\n",
                toOne, toMany);
    // Four mails went to the first target, so six of the next twenty are accepted. The 17 refusals
    // before them, 16 in the loop and one in capitals, must not use up the ten.
    EXPECT_EQ(toOne + toMany, 10);
    EXPECT_EQ(Mails(server, 10), 10u);
}

TEST_F(FloodLimitsTest, AFirstPasswordCodeIsMailedOnlyToASession) {
    ServerProcess server;
    EXPECT_EQ(Verify(server, "pete@example.org", 1, ""), "-1");
    // A made-up key is answered just like a missing one.
    EXPECT_EQ(Verify(server, "pete@example.org", 1, std::string(64, 'a')), "-1");
    EXPECT_EQ(Mails(server, 0), 0u);
    const auto a = Create(server);
    // The same address works once there is a session, so the two refusals left no resend wait
    // behind.
    EXPECT_EQ(Verify(server, "pete@example.org", 1, a.sekey), "0");
    EXPECT_EQ(Mails(server, 1), 1u);
}

TEST_F(FloodLimitsTest, AForgottenPasswordAnswersAlikeForKnownAndUnknownAddresses) {
    // The test sends more than thirty requests in a row, so the resend wait is off and both mail
    // limits are far above that number. The low hash cost keeps setting the password quick.
    ServerProcess server(With(R"({"accounts": {"verifyResendSeconds": 0, "passwordHashOps": 1, "passwordHashMemoryKiB": 8192},
                                 "floods": {"mailsPerAddress": 1000, "mailsPerTarget": 1000}})"));
    const auto a = Create(server);
    ASSERT_EQ(Verify(server, "pete@example.org", 1, a.sekey), "0");
    // The mail has to be in the outbox before the code can be read from it.
    ASSERT_EQ(Mails(server, 1), 1u);
    std::string code;
    for (const auto& entry : std::filesystem::directory_iterator(server.dataDir() / "outbox")) {
        std::smatch match;
        const std::string text = board_client::ReadText(entry.path());
        if (std::regex_search(text, match, std::regex("([0-9]{6})"))) code = match[1];
    }
    // The code is sent as the password here and again as verify in the next request, which gives
    // the account its address and password. Only then is there a known address to compare with.
    ASSERT_EQ(server.Get("/?r=player/email-verify-confirm&email=pete%40example.org&password=" + code).body, "0");
    ASSERT_EQ(server.Get("/?r=player/set-password&email=pete%40example.org&password=good-password&verify=" + code +
                         "&sekey=" + a.sekey).body, "0");

    // Takes the middle of 15 sorted times, index 7, so a few slow replies do not move the figure.
    // Each reply must be "0" whether or not the address has an account.
    const auto median = [&](const std::string& email) {
        std::vector<long long> micros;
        for (int i = 0; i < 15; ++i) {
            const auto start = Clock::now();
            EXPECT_EQ(Verify(server, email, 0, ""), "0");
            micros.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
        }
        std::sort(micros.begin(), micros.end());
        return micros[micros.size() / 2];
    };
    const long long known = median("pete@example.org");
    const long long unknown = median("nobody@example.org");
    std::printf("[ figures ] forgotten password, median reply: %lld us with an account, %lld us without\n", known, unknown);

    // The reply never waits for the mail: even an outbox that cannot be written changes nothing in it.
    std::this_thread::sleep_for(500ms);  // the courier is done with the mails above
    // The folder has to go before a plain file can take its name; after that no mail can be
    // written below that path.
    std::filesystem::remove_all(server.dataDir() / "outbox");
    std::ofstream(server.dataDir() / "outbox") << "not a folder";
    EXPECT_EQ(Verify(server, "pete@example.org", 0, ""), "0");
    EXPECT_EQ(Verify(server, "nobody@example.org", 0, ""), "0");
}

TEST_F(FloodLimitsTest, PasswordHashesAtOnceAreBoundedInMemory) {
    // All 16 wrong logins come from one address, so the failure limit is raised to keep it from
    // refusing them.
    ServerProcess server(With(R"({"accounts": {"loginAddressFailureLimit": 1000}})"));  // 64 MiB a hash, 2 at once
    // A peak never falls, so the difference taken after the logins is what was added since this
    // point.
    const long before = server.peakMemoryKiB();
    std::vector<std::thread> logins;
    std::vector<std::string> replies(16);
    for (int i = 0; i < 16; ++i)
        logins.emplace_back([&, i] { replies[i] = server.Get("/?r=player/login&udid=d&password=wrong-one&name=n" + std::to_string(i)).body; });
    // Gives the logins time to reach the server, so that the other route is asked while they are
    // being worked on.
    std::this_thread::sleep_for(50ms);
    const auto start = Clock::now();
    const auto other = server.Get("/?r=config/check&version=0");
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    for (auto& t : logins) t.join();
    const long growth = server.peakMemoryKiB() - before;
    const auto busy = std::count(replies.begin(), replies.end(), "-503");
    std::printf("[ figures ] 16 logins at once: peak memory +%ld KiB, %ld answered busy; another route waited %lld ms\n",
                growth, static_cast<long>(busy), static_cast<long long>(waited));
    EXPECT_EQ(other.status, 200);
    // A login is either checked and refused with -1 or turned away as busy with -503; which of
    // them get which depends on timing.
    for (const auto& reply : replies) EXPECT_TRUE(reply == "-1" || reply == "-503") << reply;
    // The bound is 320 MiB: two hashes take 128 MiB, which leaves room for everything else, while
    // eight at once would go well past it.
    EXPECT_LT(growth, 5 * 64 * 1024);  // two hashes at a time, not one per worker (eight: 512 MiB)
}

TEST_F(FloodLimitsTest, AnExistingDataFolderKeepsItsModeAndTheDatabaseIsPrivate) {
    test_support::TempFolder shared("floebolt-shared-data");
    // Set with chmod because the mode given when a folder is created is narrowed by the umask.
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);  // like the system's temporary folder
    ServerProcess::Options options;
    options.extraArgs = {"--data-dir", shared.path().string()};
    ServerProcess server(options);
    // A request is answered first, and the server keeps running during the checks: SQLite normally
    // removes the -wal and -shm files when the last connection closes.
    ASSERT_EQ(server.Get("/?r=config/check&version=0").status, 200);
    struct stat info {};
    ASSERT_EQ(::stat(shared.path().c_str(), &info), 0);
    // The wider mask keeps the sticky bit in the comparison.
    EXPECT_EQ(info.st_mode & 07777, 01777u);
    for (const char* name : {"floebolt.sqlite3", "floebolt.sqlite3-wal", "floebolt.sqlite3-shm", "access.log"}) {
        ASSERT_EQ(::stat((shared / name).c_str(), &info), 0) << name;
        // The folder is open to everyone, so only the mode of each file keeps other users from
        // reading it.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
}

}  // namespace
