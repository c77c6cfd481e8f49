/*
 * Serves the day's shared seed, board and ghost, and takes in daily runs. Rank goes from cheap
 * checks to the costly one: session, something sent, size, the seed that decides which day the run
 * belongs to, the player's best of that day, and last the replay. Once the session is known, each
 * answer of Rank is a RankText built from the player's standing.
 */
#include "server/services/daily_service.h"

#include <chrono>

#include "server/replay/recording_header.h"
#include "server/server_log.h"
#include "server/services/account_service.h"
#include "server/services/board_service.h"
#include "server/services/daily_day.h"
#include "server/services/run_verifier.h"
#include "server/services/secure_random.h"

namespace server {
namespace {

std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string RankText(int result, const DailyStanding& standing) {
    return std::to_string(result) + ";" + std::to_string(standing.rank) + ";" + std::to_string(standing.best) + ";" +
           std::to_string(standing.players);
}

}  // namespace

DailyService::DailyService(const ServerConfig& config, Store& store, AccountService& accounts,
                           const RunVerifier* verifier, Clock clock)
    : config_(config), store_(store), accounts_(accounts), verifier_(verifier),
      clock_(clock ? std::move(clock) : Clock(&SystemNow)) {}

// A seed is drawn on every call, but the one the store returns counts: for a day already stored
// the fresh draw is dropped.
std::int64_t DailyService::SeedOf(const std::string& day) { return store_.DailySeed(day, SecureRandom::RunSeed(), Now()); }

std::string DailyService::Board(std::string_view sekey) {
    // The clock is read once, so the day, its seed and the countdown agree even if midnight passes
    // during the request.
    const std::int64_t now = Now();
    const std::string day = UtcDay(now);
    std::string reply = day + ";" + std::to_string(SeedOf(day)) + ";" + std::to_string(SecondsToMidnight(now));
    reply += '\r';
    reply += BoardService::RowsText(store_.TopOfDaily(day, kListRows));
    reply += '\r';
    // Without a session (or with an expired one) the ghost is the world's best of the day.
    const auto player = sekey.empty() ? std::nullopt : accounts_.SessionPlayer(sekey);
    if (const auto ghost = store_.DailyGhostFor(day, player ? player->id : 0)) {
        reply += ghost->name + ";" + std::to_string(ghost->score) + "\n";
        reply += ghost->track;
    }
    return reply;
}

std::string DailyService::Rank(std::string_view sekey, std::optional<std::int64_t> dailyscore, std::string_view dailylog) {
    const auto player = accounts_.SessionPlayer(sekey);
    if (!player) return "-1";
    const std::int64_t now = Now();
    const std::string today = UtcDay(now);
    if (dailylog.empty() || !dailyscore || *dailyscore <= 0) return RankText(0, store_.DailyStandingOf(today, player->id));

    // `refuse` captures `day` by reference and reports the standing of whichever day it holds at
    // the call.
    std::string day = today;
    const auto refuse = [&](Verdict verdict, const std::string& reason) {
        LogInfo("daily run of account " + std::to_string(player->id) + " not kept (" +
                std::to_string(static_cast<int>(verdict)) + "): " + reason);
        return RankText(static_cast<int>(verdict), store_.DailyStandingOf(day, player->id));
    };
    if (dailylog.size() > static_cast<std::size_t>(config_.replay.maxBytes))
        return refuse(Verdict::OverCaps, "a recording of " + std::to_string(dailylog.size()) + " bytes");
    // The day the run belongs to: today's seed, or yesterday's shortly after midnight.
    const auto header = ReadRecordingHeader(dailylog);
    if (header && header->seed) {
        const auto seed = static_cast<std::int64_t>(*header->seed);
        // The difference is the seconds since midnight: at 00:10 it is 86400 - 85800 = 600, below
        // 1800, so late; at 00:30 exactly it is 1800 and no longer late.
        const bool late = kSecondsPerDay - SecondsToMidnight(now) < kLateSeconds;
        if (seed != SeedOf(today)) {
            day = UtcDay(now - kSecondsPerDay);
            // Outside the late window yesterday's seed is not asked for. `day` goes back to today
            // first, so the refusal shows today's standing.
            if (!late || seed != SeedOf(day)) {
                day = today;
                return refuse(Verdict::WrongSeed, "a run of another seed");
            }
        }
    }
    if (!verifier_) return refuse(Verdict::UnknownContent, "runs are not replayed by this server");
    // A run not above the player's best of the day changes nothing: it is not replayed.
    const DailyStanding before = store_.DailyStandingOf(day, player->id);
    // A run whose header carries no seed skips this shortcut and goes to the verifier.
    if (header && header->seed && before.best >= *dailyscore) return RankText(2, before);

    const RunClaim claim{*dailyscore, std::nullopt, {}, true};
    const RunCheck check = verifier_->Check(dailylog, claim);
    if (check.verdict != Verdict::Counted) return refuse(check.verdict, check.reason);
    // The store may still decline, for instance when a higher run was kept during the replay; that
    // answers 2.
    const bool kept = store_.KeepDailyRun(DailyRun{day, player->id, *dailyscore, check.track, now});
    return RankText(kept ? 1 : 2, store_.DailyStandingOf(day, player->id));
}

}  // namespace server
