// The daily run: one seed a UTC day for every player, chosen by the server from the CSPRNG when the day's
// first request needs it and kept in the database (every process agrees, nobody knows it before), the
// day's board of verified runs, and the ghost a player races.
//
// "lb/daily" answers three blocks separated by "\r": "YYYY-MM-DD;seed;seconds until the next UTC
// midnight"; the day's top rows as "lb/high" rows; the ghost ("name;score\n" and its track text, empty
// when there is none): the best run of the day of an accepted friend, else the day's best of anyone but
// the asking player. "player/daily-rank" verifies a daily run by replaying its recording (it must carry
// the day's seed; a run begun before midnight may be sent up to 30 minutes after) and keeps it as the
// player's best of that day when higher: "result;rank;best;players" (result 0 nothing sent, 1 kept,
// 2 not above the player's daily best, -2 to -5 as for "player/result", -6 not the day's seed), "-1"
// without a session. Daily runs always need their recording: with verification off they answer -3.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/server_config.h"
#include "server/store/store.h"

namespace server {

class AccountService;
class RunVerifier;

class DailyService {
public:
    using Clock = std::function<std::int64_t()>;  // seconds since 1970

    static constexpr int kListRows = 100;
    static constexpr std::int64_t kLateSeconds = 1800;  // how long after midnight yesterday's run still counts

    DailyService(const ServerConfig& config, Store& store, AccountService& accounts, const RunVerifier* verifier,
                 Clock clock = {});

    std::string Board(std::string_view sekey);
    std::string Rank(std::string_view sekey, std::optional<std::int64_t> dailyscore, std::string_view dailylog);

    // The day's seed, drawn and stored the first time it is asked for.
    std::int64_t SeedOf(const std::string& day);

private:
    std::int64_t Now() const { return clock_(); }

    const ServerConfig& config_;
    Store& store_;
    AccountService& accounts_;
    const RunVerifier* verifier_;
    Clock clock_;
};

}  // namespace server
