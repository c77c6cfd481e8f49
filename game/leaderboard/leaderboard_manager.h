// The device's view of the two world boards (best score and total score): four rows each, the world's top
// three and the player's own row with the world rank. Loads them from the preference store, replaces them
// with the server's boards, sends every finished run ("player/result") and works out locally whether the run
// lifts the player into the top three, which the result screen then animates. One per game scene.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "game/common/tarn_singleton_behaviour.h"
#include "game/leaderboard/leaderboard_record.h"

namespace engine {
class HttpRequest;
}

namespace TarnCore::Leaderboard {

class LeaderboardManager : public TarnSingletonBehaviour<LeaderboardManager> {
public:
    static constexpr int RankSlot = 4;  // rows per board: the top three and the player's row
    static constexpr int kNoRank = LeaderboardRecord::kNoRank;
    static constexpr std::string_view kPlayerNameKey = "PlayerName";
    static constexpr std::string_view kLastHighRankKey = "Leaderboard.lastHighRank";
    static constexpr std::string_view kLastTotalRankKey = "Leaderboard.lastTotalRank";
    static constexpr std::string_view kNoSession = "NoSession";
    static constexpr std::string_view kPlaceholderId = "placeholder";  // playerId of a fresh install's rows

    // result, friend data, new best board, new total board, the player's new total.
    using ResultHandler = std::function<void(bool result, std::string friendData, std::string newHigh,
                                             std::string newTotal, std::uint64_t newTotalscore)>;

    std::vector<LeaderboardRecord> records;  // the best-score board
    std::vector<LeaderboardRecord> totals;   // the total-score board
    int lastHighRank = kNoRank;              // the player's ranks at the end of the previous game scene
    int lastTotalRank = kNoRank;
    bool isLoading = false;                  // a best-board fetch is in flight
    bool isLoadingTotal = false;
    std::string lastThirdName;               // the third row before the last local update ("{0:#,##0}" score)
    std::string lastThirdScore;
    std::string lastThirdTotalName;
    std::string lastThirdTotalScore;
    std::uint64_t lastScore = 0;             // the last values checked
    std::uint64_t lastTotal = 0;
    // What the server did with the last result's best and total: counted (now or by an upload whose reply
    // was lost), or not. A server that does not say counts as having counted both.
    bool lastBestCounted = false;
    bool lastTotalCounted = false;
    // The server will never count the last result's best (its replay did not end as sent, its content or
    // its recording cannot be replayed): the pending upload is dropped, the best stays on the device.
    bool lastBestDropped = false;

    // ---- queries (the player's row is the first row from the top named after the account)
    std::uint64_t MyHighscore() const;  // 0 when the board has no player's row
    std::uint64_t MyTotalscore() const;
    int MyHighRank() const;             // 0 when the board has no player's row
    int MyTotalRank() const;
    const LeaderboardRecord* GetWorldRecord(int index) const;  // none past the end
    const LeaderboardRecord* GetTotalRecord(int index) const;
    // -1 no arrow (fewer than four rows, or the rank did not change), 0 the rank improved, 1 it fell.
    int GetHighRankArrowIndex() const;
    int GetTotalRankArrowIndex() const;
    // Whole seconds since 1970-01-01 00:00:00 UTC (the world's clock).
    static int CurrentTimestamp();

    // ---- commands
    // Fetch a board ("player/high-rank", "player/total-rank"); a second call while one runs does nothing.
    void GetScoreFromServer();
    void GetTotalFromServer();
    // Sends a finished run; `onComplete` runs exactly once, on the main loop (false: nothing was confirmed).
    // `highLog` is the recording of the best's run (empty: none; the request is then a GET as before).
    void ResultHandle(std::uint64_t highScore, const std::string& highData, const std::string& highLog,
                      std::uint64_t totalScore, const std::string& totalData, const std::string& saveData,
                      ResultHandler onComplete);
    // The run's score, and the player's new total, checked against the boards before the server's new
    // boards are applied; a move is handed to the result screen.
    void CheckHighscoreReach(std::uint64_t score);
    void CheckTotalscoreReach(std::uint64_t score);
    // A server board text replaces the board (an empty text changes nothing).
    void HandleHighscoreData(std::string_view text);
    void HandleTotalscoreData(std::string_view text);
    // The deciphered "player/result" reply: boards 0 and 1 are applied at once; false when unreadable.
    bool HandleResultText(std::string_view plain, const ResultHandler& onComplete);
    void SaveRecords();
    void UpdateLastRank();
    // The player's rows follow the account's name.
    void SyncName();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct BoardCheck;  // which board, which kept values, which screen calls
    void CheckReach(const BoardCheck& check, std::uint64_t score);
    void LoadBoard(std::vector<LeaderboardRecord>& board, std::string_view prefix, std::uint64_t firstScore,
                   std::uint64_t step);
    void HandleBoardData(std::vector<LeaderboardRecord>& board, std::string_view text);
    // Puts the player's new row into a board: the top three re-sorted, the new row also as the last row.
    void UpdateBoard(std::vector<LeaderboardRecord>& board, LeaderboardRecord row);
    const LeaderboardRecord* MyRow(const std::vector<LeaderboardRecord>& board) const;
    int MyPosition(const std::vector<LeaderboardRecord>& board) const;  // 1-based, RankSlot when none
    void StoreLastRanks();
    void FetchBoard(bool total);
    engine::Routine FetchRoutine(engine::HttpRequest request, bool total);
    engine::Routine ResultRoutine(engine::HttpRequest request, ResultHandler onComplete);

    engine::EventToken loginToken_ = 0;
    engine::EventToken nameToken_ = 0;
    engine::EventToken expireToken_ = 0;
};

}  // namespace TarnCore::Leaderboard
