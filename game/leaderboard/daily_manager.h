// The daily run: the day's board from the server ("lb/daily": its seed, top rows and a ghost), a run on the
// day's seed with that ghost, and the run sent afterwards for its daily rank ("player/daily-rank").
//
// Lifecycle: lives for the whole application, since a daily run starts on a fresh game scene. The board
// screen fetches (FetchBoard) and its play button asks for the run (StartDailyRun): the next game scene is
// played on the day's seed, the scene's builder asks TakeDailyScene whether it is that scene (and builds the
// ghost), and once the title's start guard has passed the run starts by itself. At the end of the run the
// end-of-run sequence hands the run over (RunEnded); the rank, or the refusal, reaches the result screen.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/routine/routine.h"
#include "game/common/tarn_singleton_behaviour.h"
#include "game/leaderboard/daily_texts.h"

namespace engine {
class Text;
}

namespace TarnCore::Leaderboard {

class DailyManager : public TarnSingletonBehaviour<DailyManager> {
public:
    static constexpr std::size_t kLongestBoard = 8u << 20;  // a day's board with an hour-long ghost fits
    static constexpr int kSendTimeout = 60;  // seconds: the server replays the run before it answers
    static constexpr std::string_view kRankRoute = "player/daily-rank ";  // + the result: the refusal's key
    static constexpr std::string_view kUnreadableKey = "Daily Unreadable";
    static constexpr std::string_view kCheckingKey = "Daily Checking";
    static constexpr std::string_view kRankKey = "Daily Rank";         // parameters "rank" and "players"
    static constexpr std::string_view kNotAboveKey = "Daily Not Above";  // ... and "best"
    // The daily run not yet answered (its upload failed, or the server was busy): sent with the next board.
    static constexpr std::string_view kStoredScoreKey = "DailyManager.storedScore";
    static constexpr std::string_view kStoredRunKey = "DailyManager.storedRun";

    // ---- state
    std::optional<DailyBoard> board;     // the last board fetched
    double boardFetchedAt = 0;           // the logic clock's seconds when it came
    std::optional<DailyRank> myRank;     // the player's standing today, when known
    bool isFetching = false;
    bool isDailyScene = false;  // this game scene was loaded for a daily run
    bool isDailyRun = false;    // ...and its run has started
    bool isSending = false;     // the run is on its way for its rank
    engine::WeakRef<engine::Text> resultLabel;  // the result screen's daily line (of the scene that has one)

    engine::Event<> OnBoardUpdated;  // a board or the player's rank came

    // Fetches the day's board (and the player's daily rank when there is a session) behind the account's
    // connecting popup; failures stay on that popup. `done(true)` once the board is in `board`.
    void FetchBoard(std::function<void(bool)> done = {});
    // Seconds until the next UTC day by the board fetched; 0 without one.
    long long SecondsLeft() const;
    // The next game scene plays the day's run: false (and nothing happens) without a board, once the day
    // is over, or without a heart (the hearts panel opens).
    bool StartDailyRun();
    // Asked by the game scene's builder before it builds anything: whether this scene is the daily run's
    // (the request is then used up). StartDailyRun set the day's seed as the scene's run seed.
    bool TakeDailyScene();
    const GhostTrack* ghost() const { return board && board->ghost ? &*board->ghost : nullptr; }
    // The run of this scene has ended: a daily run is sent with its recording for its rank and the result
    // screen's line follows the reply. Anything else is ignored.
    void RunEnded(std::uint64_t score, std::string recording);

    // A finished daily run waits in the preference store until the server has answered it.
    bool hasStoredRun() const;

    // What the result's line says for a reply.
    struct Line {
        std::string key;
        std::vector<std::string> params;
    };
    static Line RankLine(const DailyRank& rank);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Routine FetchRoutine(std::function<void(bool)> done);
    struct SendOutcome {
        std::optional<DailyRank> rank;  // none after a failure
        Line line;                      // what the result's line says
    };
    engine::Routine SendRoutine(std::uint64_t score, std::string recording);
    void KeepRun(std::uint64_t score, const std::string& recording);
    engine::Routine SendStoredRun(SendOutcome& outcome);
    void ShowLine(const Line& line);

    bool isDailyPending_ = false;  // StartDailyRun asked; the next game scene takes it
    bool isAutoStart_ = false;     // the daily scene's run still has to be started
};

}  // namespace TarnCore::Leaderboard
