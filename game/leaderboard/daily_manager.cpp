/*
 * Carries a daily run from the fetched board to its ranked result across scene loads. A fetch
 * fills the board and then learns the player's standing, by sending a stored run or by asking for
 * the rank alone. StartDailyRun marks a request and restarts the game, TakeDailyScene turns that
 * mark into the scene's flags, Update starts the run, and RunEnded has it stored and sent. The
 * fetch and the end of a run share SendStoredRun, which reads the run from the preferences, so it
 * must be kept there first.
 */
#include "game/leaderboard/daily_manager.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/net/http_request.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "game/common/number_format.h"
#include "game/localisation/localization_manager_core.h"
#include "game/online/account_manager.h"
#include "game/online/account_ui.h"
#include "game/online/server_reply.h"
#include "game/online/server_request.h"
#include "game/progression/life_manager.h"
#include "game/run/run_seeds.h"
#include "game/ui/ui_manager.h"

namespace TarnCore::Leaderboard {

namespace {

using TarnCore::Account::AccountManager;
using TarnCore::Account::AccountUI;

// Without an account UI the failure shows only in the log, where the callers have already written
// it.
void ShowFailure(std::string_view key) {
    if (AccountUI::Peek()) AccountUI::Instance().ShowError(key);
}

}  // namespace

void DailyManager::Awake() { SurviveSceneLoads(); }

// A call made during a fetch is dropped together with its done, which is then not called.
void DailyManager::FetchBoard(std::function<void(bool)> done) {
    if (isFetching) return;
    StartRoutine(FetchRoutine(std::move(done)));
}

engine::Routine DailyManager::FetchRoutine(std::function<void(bool)> done) {
    isFetching = true;
    // Captures done by reference: it lives in the routine's frame, which outlasts the waits below.
    const auto finish = [this, &done](bool ok) {
        isFetching = false;
        if (done) done(ok);
    };
    if (AccountUI::Peek()) AccountUI::Instance().ShowConnecting();
    AccountManager& account = AccountManager::Instance();
    engine::HttpRequest request = ServerRequest::Create(account.ServerRoot(), ServerRoutes::LbDaily, {account.sekey});
    request.SetMaxBodyBytes(kLongestBoard);
    co_await request.Send();
    const ServerReply reply = ServerReply::Of(request);
    if (reply.isTransportFailure()) {
        engine::Log::Warning(reply.TransportWarning());
        ShowFailure(reply.TransportErrorText());
        finish(false);
        co_return;
    }
    DailyBoard::ParseResult parsed = DailyBoard::Parse(reply.text());
    if (!parsed.board) {
        engine::Log::Warning("lb/daily: the reply is no daily board (" + parsed.error + ")");
        // A reply marked as an error shows its own key; anything else that does not parse shows
        // the general one.
        ShowFailure(reply.isErrorReply() ? reply.ErrorKey("lb/daily ") : std::string(kUnreadableKey));
        finish(false);
        co_return;
    }
    // A bad ghost is only logged, as the day's run can be played without it.
    if (!parsed.board->ghostError.empty()) engine::Log::Warning("lb/daily: no ghost today: " + parsed.board->ghostError);
    board = std::move(parsed.board);
    // SecondsLeft counts from this moment, so it has to be renewed together with the board.
    boardFetchedAt = world().time().realtimeSinceStartup;
    // The old standing belonged to the previous board; if the request below fails, none is kept
    // rather than a stale one.
    myRank.reset();

    // A daily run whose upload failed goes now (unless it is on its way); its reply is the player's standing.
    if (!account.sekey.empty() && hasStoredRun() && !isSending) {
        // The outcome's line goes unused here: the board needs only myRank, which SendStoredRun
        // sets itself.
        SendOutcome outcome;
        co_await SendStoredRun(outcome);
    } else if (!account.sekey.empty()) {
        // The player's own standing today: the rank route without a run to send.
        engine::HttpRequest rank = engine::HttpRequest::Get(ServerRequest::url(account.ServerRoot(), ServerRoutes::PlayerDailyRank.route));
        rank.SetTimeout(ServerRoute::kTimeoutSeconds);
        ServerRequest::AddGetParam(rank, "sekey", account.sekey);
        co_await rank.Send();
        const ServerReply rankReply = ServerReply::Of(rank);
        // The board is already in place, so a failure from here on is logged and the fetch still
        // succeeds.
        if (rankReply.isTransportFailure()) {
            engine::Log::Warning(rankReply.TransportWarning());
        } else if (const auto read = DailyRank::Parse(rankReply.text()); read && !read->noSession) {
            myRank = read;
        } else {
            engine::Log::Warning("player/daily-rank: no rank in the reply \"" + rankReply.text().substr(0, 40) + "\"");
        }
    }
    if (AccountUI::Peek()) AccountUI::Instance().CloseConnectPopup(false);
    isFetching = false;  // the screens drawing the board see it complete
    OnBoardUpdated.Invoke();
    finish(true);
}

long long DailyManager::SecondsLeft() const {
    if (!board) return 0;
    const double passed = world().time().realtimeSinceStartup - boardFetchedAt;
    // The cast drops the fraction: 3600 seconds left with 100.7 passed gives 3500.
    const long long left = board->secondsLeft - static_cast<long long>(passed);
    return left > 0 ? left : 0;
}

bool DailyManager::StartDailyRun() {
    if (!board || SecondsLeft() <= 0) return false;
    TarnCore::LifeConsume::LifeManager& hearts = TarnCore::LifeConsume::LifeManager::Instance();
    if (hearts.life <= 0) {
        hearts.ShowLifeUI();
        return false;
    }
    // The mark and the seed are set before the restart, because the next scene uses them up while
    // it is being built.
    isDailyPending_ = true;
    if (auto* seeds = world().FindService<RunSeeds>()) seeds->SetNext(board->seed);
    if (UIManager::Peek()) UIManager::Instance().Restart();
    return true;
}

// Clears the request whatever the answer, so a later ordinary scene is not taken for a daily one.
// isDailyRun stays false until Update has really started the run.
bool DailyManager::TakeDailyScene() {
    isDailyScene = isDailyPending_ && board.has_value();
    isDailyPending_ = false;
    isDailyRun = false;
    isAutoStart_ = isDailyScene;
    return isDailyScene;
}

void DailyManager::Update() {
    if (!isAutoStart_ || !UIManager::Peek()) return;
    UIManager& ui = UIManager::Instance();
    if (ui.delayStart) return;
    // One try: without a heart the hearts panel opens and the scene stays an ordinary title.
    isAutoStart_ = false;
    ui.StartGame();
    // StartGame may not start anything, so the outcome is read from starting. If it is false, the
    // scene loses its daily mark and RunEnded ignores its score.
    isDailyRun = ui.starting;
    if (!isDailyRun) isDailyScene = false;
}

void DailyManager::RunEnded(std::uint64_t score, std::string recording) {
    if (!isDailyRun) return;
    // Cleared before sending, so a second call for the same run does nothing.
    isDailyRun = false;
    isDailyScene = false;
    StartRoutine(SendRoutine(score, std::move(recording)));
}

// There is one slot: a newer run replaces one still waiting for its answer.
void DailyManager::KeepRun(std::uint64_t score, const std::string& recording) {
    engine::Prefs& prefs = engine::PlayerPrefs();
    prefs.SetString(kStoredScoreKey, std::to_string(score));
    prefs.SetString(kStoredRunKey, recording);
    prefs.Save();
}

// Looks for the recording alone, which is enough because KeepRun writes both keys and
// SendStoredRun deletes both.
bool DailyManager::hasStoredRun() const {
    const engine::Prefs* prefs = engine::FindPlayerPrefs();
    return prefs && prefs->HasKey(kStoredRunKey);
}

// The outcome is written after the wait, so the caller must keep it alive until then; both callers
// hold it in their own routine's frame.
engine::Routine DailyManager::SendStoredRun(SendOutcome& outcome) {
    engine::Prefs& prefs = engine::PlayerPrefs();
    AccountManager& account = AccountManager::Instance();
    // The recording is tens of kilobytes: it travels in a form body.
    engine::HttpRequest request = engine::HttpRequest::Post(ServerRequest::url(account.ServerRoot(), ServerRoutes::PlayerDailyRank.route));
    request.SetTimeout(kSendTimeout);
    request.AddFormField("sekey", account.sekey);
    request.AddFormField("dailyscore", prefs.GetString(kStoredScoreKey, "0"));
    request.AddFormField("dailylog", prefs.GetString(kStoredRunKey));
    co_await request.Send();
    const ServerReply reply = ServerReply::Of(request);
    if (reply.isTransportFailure()) {
        // Kept for the next board the player opens.
        engine::Log::Warning(reply.TransportWarning());
        outcome.line = {std::string(reply.TransportErrorText()), {}};
        co_return;
    }
    outcome.rank = DailyRank::Parse(reply.text());
    if (!outcome.rank) {
        engine::Log::Warning("player/daily-rank: unreadable reply \"" + reply.text().substr(0, 40) + "\"");
        outcome.line = {std::string(kUnreadableKey), {}};
    } else {
        if (outcome.rank->isRefusal()) engine::Log::Warning("player/daily-rank refused: " + reply.text());
        outcome.line = RankLine(*outcome.rank);
        // A reply without a session carries no standing, so the one already known stays.
        if (!outcome.rank->noSession) myRank = outcome.rank;
    }
    // Answered: the run is done with, unless the server could not check it now.
    if (!outcome.rank || outcome.rank->result != DailyRank::Busy) {
        prefs.DeleteKey(kStoredScoreKey);
        prefs.DeleteKey(kStoredRunKey);
        prefs.Save();
    }
}

engine::Routine DailyManager::SendRoutine(std::uint64_t score, std::string recording) {
    // While this is set, a fetch does not upload the same stored run a second time. It is cleared
    // before OnBoardUpdated, so listeners see the send finished.
    isSending = true;
    ShowLine({std::string(kCheckingKey), {}});
    // Stored first: a run whose upload fails, or a game killed before the reply, is sent with the next board.
    KeepRun(score, recording);
    SendOutcome outcome;
    co_await SendStoredRun(outcome);
    isSending = false;
    ShowLine(outcome.line);
    OnBoardUpdated.Invoke();
}

DailyManager::Line DailyManager::RankLine(const DailyRank& rank) {
    // Tested before isRefusal, which is also true here: result is still 0, so the key would end in
    // 0 instead of -1.
    if (rank.noSession) return {std::string(kRankRoute) + "-1", {}};
    if (rank.isRefusal()) return {std::string(kRankRoute) + std::to_string(rank.result), {}};
    // Names and values alternate: rank 3 of 41 players gives "rank", "3", "players", "41", and
    // NotAbove appends "best" with the grouped score.
    std::vector<std::string> params{"rank", std::to_string(rank.rank), "players", std::to_string(rank.players)};
    if (rank.result == DailyRank::NotAbove) {
        params.insert(params.end(), {"best", NumberFormat::Grouped(rank.best)});
        return {std::string(kNotAboveKey), std::move(params)};
    }
    return {std::string(kRankKey), std::move(params)};
}

void DailyManager::ShowLine(const Line& line) {
    // This manager outlives the scene that owns the label, so a reply arriving after that scene
    // has gone finds no label and draws nothing.
    engine::Text* label = resultLabel.Get();
    if (!label) return;
    label->gameObject().SetActive(true);
    // Without the localisation manager the bare key is shown, and its parameters are left out.
    if (TarnCore::Common::LocalizationManagerCore::Peek())
        TarnCore::Common::LocalizationManagerCore::Instance().UpdateString(label, line.key, line.params);
    else
        label->text = line.key;
}

}  // namespace TarnCore::Leaderboard
