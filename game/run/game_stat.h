// Play statistics: one run's record (filled by the eat handlers) or the player's lifetime totals and bests,
// kept in the preference store under a key prefix ("Stat" for the lifetime record).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class GameStat {
public:
    static constexpr int kNoRank = 99999999;

    int playeridx = 0;        // the player's index on the game server (lifetime record)
    int fishCount = 0;        // fish eaten
    int bigFishCount = 0;     // big fish eaten
    int oneBonusCount = 0;    // sum of the bonus multiplier at every bonus item eaten; run only, not stored
    int snowCount = 0;        // snow pieces eaten outside bonus time
    int allBonusCount = 0;    // bonus items eaten
    int playCount = 0;        // runs played (a run's own record holds 1)
    int worldHighRank = kNoRank;   // best world rank by best score (lifetime)
    int worldTotalRank = kNoRank;  // best world rank by total score (lifetime)
    int startTime = 0;        // when the run began, timestamp seconds; not stored
    int endTime = 0;          // when the run ended; not stored
    std::uint64_t score = 0;       // the run's score; lifetime: the best score
    std::uint64_t totalscore = 0;  // lifetime: the sum of all run scores
    std::string udid;              // the device's identifier (run record); not stored
    float dist = 0;                // distance run in stage units; lifetime: the sum

    // A record read from the preference store (absent keys take their defaults).
    static GameStat Load(std::string_view prefix);
    // Writes the eleven stored keys under the prefix and flushes the store.
    void Save(std::string_view prefix) const;
    // Folds one run into this lifetime record.
    void Add(const GameStat& run);

    // The plain nine fields that the signed run text enciphers: fish, big fish, bonus points, snow, the
    // account id, end time, score, device id, distance.
    std::string PlainRunText(int accountID) const;
    // The signed run text that goes with a best score, built anew on every read for the current account.
    std::string data() const;
};
