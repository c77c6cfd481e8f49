/*
 * Shows the day's board held by the daily manager and asks that manager for a newer one. Show
 * opens the root, draws what is already held and starts a fetch; the manager's OnBoardUpdated
 * event then leads back to UpdateDisplay, which fills the labels, the rows and the play button.
 * Between events Update moves the countdown through ShowTimeLeft.
 */
#include "game/leaderboard/daily_ui.h"

#include <array>
#include <cstdio>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/common/number_format.h"
#include "game/leaderboard/daily_manager.h"
#include "game/leaderboard/full_leaderboard_sub_ui.h"
#include "game/localisation/localization_manager_core.h"

namespace TarnCore::Leaderboard {

namespace {

// Without a localization manager the key itself becomes the text; a null label is skipped, so a
// scene may leave labels out.
void Localise(engine::Text* label, std::string_view key, std::span<const std::string> params = {}) {
    if (!label) return;
    if (TarnCore::Common::LocalizationManagerCore::Peek())
        TarnCore::Common::LocalizationManagerCore::Instance().UpdateString(label, key, params);
    else
        label->text = std::string(key);
}

}  // namespace

void DailyUI::Start() {
    boardUpdated_ = DailyManager::Instance().OnBoardUpdated.Subscribe([this] { UpdateDisplay(); });
}

void DailyUI::OnDestroy() {
    // The daily manager may be gone before this screen, so Peek comes first; token 0 stands for no
    // subscription.
    if (boardUpdated_ && DailyManager::Peek()) DailyManager::Instance().OnBoardUpdated.Unsubscribe(boardUpdated_);
    boardUpdated_ = 0;
}

void DailyUI::Show() {
    engine::SetActive(rootUI, true);
    UpdateDisplay();
    // A fresh board every time: the rows and the ghost change through the day, and the day itself ends.
    DailyManager::Instance().FetchBoard([](bool ok) {
        // The reply may come after this screen is destroyed, so the callback captures no pointer
        // to it and looks the screen up again.
        if (!ok && DailyUI::Peek()) DailyUI::Instance().Hide();
    });
}

void DailyUI::Hide() { engine::SetActive(rootUI, false); }

void DailyUI::Play() {
    if (DailyManager::Instance().StartDailyRun()) Hide();
}

void DailyUI::UpdateDisplay() {
    const DailyManager& daily = DailyManager::Instance();
    // While a fetch runs, the held board counts as absent: the day and the rows are emptied and
    // the button is off.
    const bool hasBoard = daily.board.has_value() && !daily.isFetching;
    engine::SetActive(playButton, hasBoard && daily.SecondsLeft() > 0);
    if (dayLabel) dayLabel->text = hasBoard ? daily.board->day : std::string();
    if (board) {
        const int rank = daily.myRank ? daily.myRank->rank : 0;
        const std::uint64_t best = daily.myRank ? daily.myRank->best : 0;
        board->Setup(rank, best, hasBoard ? daily.board->rows : std::vector<LeaderboardRecord>{});
    }
    if (ghostLabel) {
        if (hasBoard && daily.board->ghost) {
            // Parameters go as name and value in turn.
            const std::array<std::string, 4> params{"name", daily.board->ghostName, "score", NumberFormat::Grouped(daily.board->ghostScore)};
            Localise(ghostLabel, kGhostKey, params);
        } else {
            Localise(ghostLabel, hasBoard ? kNoGhostKey : "");
        }
    }
    shownSeconds_ = -1;
    ShowTimeLeft(hasBoard ? daily.SecondsLeft() : -1);
}

void DailyUI::Update() {
    if (!rootUI || !rootUI->activeSelf() || !DailyManager::Peek()) return;
    const DailyManager& daily = DailyManager::Instance();
    if (!daily.board || daily.isFetching) return;
    const long long left = daily.SecondsLeft();
    if (left != shownSeconds_) ShowTimeLeft(left);
}

void DailyUI::ShowTimeLeft(long long seconds) {
    // Noted before the label check, so a missing label does not make Update call this again each
    // frame.
    shownSeconds_ = seconds;
    if (!timeLeftLabel) return;
    if (seconds < 0) {
        timeLeftLabel->text.clear();
        return;
    }
    if (seconds == 0) {
        // The day's seed is spent: the board must be fetched again for the next day's run.
        engine::SetActive(playButton, false);
        Localise(timeLeftLabel, kDayOverKey);
        return;
    }
    char time[32];
    // 3725 seconds become 1:02:05; the hours are not padded.
    std::snprintf(time, sizeof time, "%lld:%02lld:%02lld", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    const std::array<std::string, 2> params{"time", time};
    Localise(timeLeftLabel, kTimeLeftKey, params);
}

}  // namespace TarnCore::Leaderboard
