/*
 * Runs the end-of-run sequence as a chain in which each pending step is a plain field that goes
 * back to zero once taken. PrepareRank fills these fields and rewinds a board's labels to the
 * ranking before the move, so it needs a board that already shows the new ranking and has to run
 * before ShowNext starts. ShowNext picks one step and returns; the effect handler or a Hide method
 * calls it again. When nothing is pending the hooks are asked, and CheckShowNetworkError ends the
 * chain with a stored message and a redraw.
 */
#include "game/leaderboard/leaderboard_ui.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/text.h"
#include "game/common/number_format.h"
#include "game/leaderboard/leaderboard_effect_handler.h"
#include "game/leaderboard/leaderboard_manager.h"
#include "game/leaderboard/leaderboard_new_record_ui.h"
#include "game/leaderboard/leaderboard_text.h"
#include "game/online/account_manager.h"

namespace TarnCore::Leaderboard {
namespace {

// Places count from 1 and rows from 0, so one number serves both: with three top places, rows 0 to
// 2 hold places 1 to 3, and row 3 is the extra row that PrepareRank treats as the player's own.
constexpr int kTopPlaces = LeaderboardManager::RankSlot - 1;
constexpr int kLastRow = LeaderboardManager::RankSlot - 1;

const std::string& MyName() { return TarnCore::Account::AccountManager::Instance().myName; }

std::string TextOf(const engine::Text* label) { return label ? label->text : std::string(); }

void SetText(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

bool InTop(int place) { return place >= 1 && place <= kTopPlaces; }

// A board score label as the player reads it ("1,234,567"), back to its number; 0 when it is none.
std::uint64_t ScoreOfLabel(const engine::Text* label) {
    std::string digits = TextOf(label);
    // Grouping marks go before parsing, so "1,234,567" gives 1234567; a dot counts as a grouping
    // mark too, not as a decimal point.
    std::erase_if(digits, [](char c) { return c == ',' || c == '.'; });
    return LeaderboardText::ParseScore(digits).value_or(0);
}

}  // namespace

// ---- drawing

void LeaderboardUI::UpdateDisplay() {
    UpdateHighDisplay();
    UpdateTotalDisplay();
    OnDisplayUpdated.Invoke();
}

void LeaderboardUI::UpdateHighDisplay() {
    // PrepareRank has put a modified board back to its old ranking; drawing it now would show the
    // new one in the middle of the effect.
    if (!highRankModified) DrawHighBoard();
}

void LeaderboardUI::UpdateTotalDisplay() {
    if (!totalRankModified) DrawTotalBoard();
}

// ---- preparing a rank move

void LeaderboardUI::PrepareHighRank(int rank, std::uint64_t score, int from, std::uint64_t fromScore) {
    PrepareRank(true, rank, score, from, fromScore);
}

void LeaderboardUI::PrepareTotalRank(int rank, std::uint64_t score, int from, std::uint64_t fromScore) {
    PrepareRank(false, rank, score, from, fromScore);
}

void LeaderboardUI::PrepareRank(bool high, int rank, std::uint64_t score, int from, std::uint64_t fromScore) {
    (high ? highEffFrom : totalEffFrom) = from;
    (high ? highEffTo : totalEffTo) = rank;
    // A total rank outside the top places queues no after effect, while the high board queues one
    // for such a rank too.
    if (high || rank < LeaderboardManager::RankSlot) (high ? highAfter : totalAfter) = rank;
    (high ? highRank : totalRank) = rank;
    (high ? highScore : totalScore) = score;

    LeaderboardBoardView::Labels& names = high ? worldNameLabel : totalNameLabel;
    LeaderboardBoardView::Labels& scores = high ? worldScoreLabel : totalScoreLabel;
    std::vector<engine::Text*>& effectLabels = high ? highEffectLabels : totalEffectLabels;

    // The player's score labels show the old score until the effect counts them up.
    effectLabels.clear();
    const std::string& me = MyName();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] && scores[i] && names[i]->text == me) effectLabels.push_back(scores[i]);
    if (scores[kLastRow] && std::find(effectLabels.begin(), effectLabels.end(), scores[kLastRow]) == effectLabels.end())
        effectLabels.push_back(scores[kLastRow]);
    const std::string oldText = NumberFormat::Grouped(fromScore);
    for (engine::Text* label : effectLabels) label->text = oldText;

    LeaderboardBoardView::ShowArrow(high ? highscoreRankArrows : totalscoreRankArrows, -1);
    // Outside the top places no row has to move, and returning before the modified flag is set
    // leaves the board open to redraws.
    if (!InTop(rank)) return;

    const auto moveRow = [&](int to, int fromRow) {
        SetText(names[static_cast<std::size_t>(to)], TextOf(names[static_cast<std::size_t>(fromRow)]));
        SetText(scores[static_cast<std::size_t>(to)], TextOf(scores[static_cast<std::size_t>(fromRow)]));
    };
    if (from == LeaderboardManager::RankSlot) {
        // The player enters the top three: the old top three come back on screen for the effect.
        const LeaderboardManager& manager = LeaderboardManager::Instance();
        // Going from the top down reads each row before it is overwritten. For rank 1, row 0 takes
        // row 1 and row 1 takes row 2, which frees row 2 for the former third place; for rank 3
        // the loop does nothing.
        for (int k = rank; k <= kTopPlaces - 1; ++k) moveRow(k - 1, k);
        SetText(names[kTopPlaces - 1], high ? manager.lastThirdName : manager.lastThirdTotalName);
        SetText(scores[kTopPlaces - 1], high ? manager.lastThirdScore : manager.lastThirdTotalScore);
        // The player's name has left the top rows, so a top label collected by name above would
        // now count up beside someone else's name.
        effectLabels.assign(1, scores[kLastRow]);
    } else if (InTop(from) && from > rank) {
        // The player moves up within the top three: their row goes back to where it was.
        const std::string name = TextOf(names[static_cast<std::size_t>(rank - 1)]);
        const std::string scoreText = TextOf(scores[static_cast<std::size_t>(rank - 1)]);
        for (int k = rank; k <= from - 1; ++k) moveRow(k - 1, k);
        SetText(names[static_cast<std::size_t>(from - 1)], name);
        SetText(scores[static_cast<std::size_t>(from - 1)], scoreText);
        effectLabels.assign({scores[static_cast<std::size_t>(from - 1)], scores[kLastRow]});
    }
    std::erase(effectLabels, nullptr);
    (high ? highRankModified : totalRankModified) = true;
}

// ---- the result sequence

void LeaderboardUI::ShowNext() {
    // Top places come first, whichever board they are on. With a high rank of 4 and a total rank
    // of 2, the calls give total effect, total popup and total after effect, then the same three
    // for the high board.
    if (InTop(highEffTo)) return ShowHighEffect(highScore);
    if (InTop(highRank)) return ShowHighRank();
    // A highRank outside the top places holds the after effect back here; ShowHighRank sets it to
    // 0, so the call that follows the popup gets through.
    if (highRank <= kTopPlaces && highAfter >= 1) {
        const int after = highAfter;
        // Cleared before the handler starts, since its call back to ShowNext would otherwise find
        // the same step again.
        highAfter = 0;
        if (effectHandler) return effectHandler->HandleHighAfter(worldEffectHighAnime, highEffFrom, after, highScore);
        return ShowNext();
    }
    if (totalEffTo >= 1 && totalRank <= kTopPlaces) return ShowTotalEffect(totalScore);
    if (InTop(totalRank)) return ShowTotalRank();
    if (totalAfter >= 1) {
        const int after = totalAfter;
        totalAfter = 0;
        if (effectHandler) return effectHandler->HandleTotalAfter(worldEffectTotalAnime, totalEffFrom, after, totalScore);
        return ShowNext();
    }
    if (highEffTo >= 1) return ShowHighEffect(highScore);
    if (highRank >= 1) return ShowHighRank();
    if (highAfter >= 1) {
        const int after = highAfter;
        highAfter = 0;
        if (effectHandler) return effectHandler->HandleHighAfter(worldEffectHighAnime, highEffFrom, after, highScore);
        return ShowNext();
    }
    if (totalEffTo >= 1) return ShowTotalEffect(totalScore);

    // Each later call asks these hooks from the first one again, so a handler has to leave its
    // flag unset once it has nothing more to show, or the sequence stays at that hook.
    if (RaiseHook(OnCheckHighscoreReward, highReward)) return;
    if (RaiseHook(OnCheckTotalscoreReward, totalReward)) return;
    if (RaiseHook(OnCheckFriend, friendEffect)) return;
    if (RaiseHook(OnCheckRewardRemind, rewardRemind)) return;

    if (TarnCore::Account::AccountManager::Instance().CheckShowReminder())
        engine::SetActive(nextButton, true);
    else
        CheckShowNetworkError();
}

// The handler has to set the flag during Invoke, because it is read right afterwards.
bool LeaderboardUI::RaiseHook(engine::Event<>& hook, bool& flag) {
    hook.Invoke();
    if (!flag) return false;
    flag = false;
    return true;
}

void LeaderboardUI::ShowHighEffect(std::uint64_t /*score*/) {
    for (engine::Text* label : worldEffectHighNameLabel) SetText(label, MyName());
    const std::string newText = NumberFormat::Grouped(highScore);
    for (engine::Text* label : worldEffectHighScoreLabel) SetText(label, newText);
    // PrepareRank wrote fromScore into this label; it has to be read back before the handler
    // starts counting the label up.
    const std::uint64_t old = ScoreOfLabel(worldScoreLabel[kLastRow]);
    const int to = highEffTo;
    highEffTo = 0;
    if (effectHandler)
        effectHandler->HandleHighFly(highEffectLabels, highEffFrom, to, old, highScore);
    else
        ShowNext();
}

void LeaderboardUI::ShowTotalEffect(std::uint64_t /*score*/) {
    for (engine::Text* label : worldEffectTotalNameLabel) SetText(label, MyName());
    const std::string newText = NumberFormat::Grouped(totalScore);
    for (engine::Text* label : worldEffectTotalScoreLabel) SetText(label, newText);
    const int to = totalEffTo;
    totalEffTo = 0;
    if (effectHandler)
        effectHandler->HandleTotalFly(totalEffectLabels, totalEffFrom, to, totalEffectOldScore, totalScore);
    else
        ShowNext();
}

void LeaderboardUI::ShowHighRank() {
    const int place = highRank;
    highRank = 0;
    // With three entries, place 4 falls back to localBreakUI. A missing popup moves straight on,
    // as there would be nothing to close that calls ShowNext.
    LeaderboardNewRecordUI* popup = place >= 1 && static_cast<std::size_t>(place) <= worldHighBreakUI.size()
                                        ? worldHighBreakUI[static_cast<std::size_t>(place - 1)]
                                        : localBreakUI;
    if (!popup) return ShowNext();
    popup->gameObject().SetActive(true);
    SetText(popup->scoreLabel, NumberFormat::Grouped(highScore));
    lastRecordUI = popup;
}

void LeaderboardUI::ShowTotalRank() {
    const int place = totalRank;
    totalRank = 0;
    LeaderboardNewRecordUI* popup = place >= 1 && static_cast<std::size_t>(place) <= worldTotalBreakUI.size()
                                        ? worldTotalBreakUI[static_cast<std::size_t>(place - 1)]
                                        : nullptr;
    if (!popup) return ShowNext();
    popup->gameObject().SetActive(true);
    SetText(popup->scoreLabel, NumberFormat::Grouped(totalScore));
    lastRecordUI = popup;
}

void LeaderboardUI::HideHighRank() {
    // Both boards keep their open popup in lastRecordUI, so this one method closes either; with
    // none open it still moves the sequence on.
    if (lastRecordUI) lastRecordUI->gameObject().SetActive(false);
    lastRecordUI = nullptr;
    ShowNext();
}

void LeaderboardUI::HideTotalRank() { HideHighRank(); }

std::optional<std::string> LeaderboardUI::GetFakeHighscore() const {
    if (highEffectLabels.empty() || !highEffectLabels.front()) return std::nullopt;
    return highEffectLabels.front()->text;
}

std::optional<std::string> LeaderboardUI::GetFakeTotalscore() const {
    if (totalEffectLabels.empty() || !totalEffectLabels.front()) return std::nullopt;
    return totalEffectLabels.front()->text;
}

// Has to run while the manager still reports the old total, since ShowTotalEffect counts up from
// this value; without the call it counts from 0.
void LeaderboardUI::KeepTotalscoreForEffect() { totalEffectOldScore = LeaderboardManager::Instance().MyTotalscore(); }

// ---- network messages

void LeaderboardUI::ShowNoNetwork() {
    lastConnectError = kNoNetworkText;
    // Until the sequence has reached its end the message waits in lastConnectError, so the panel
    // does not cut into an effect; a second message replaces the first.
    if (isChecked) CheckShowNetworkError();
}

void LeaderboardUI::ShowNetworkError(const std::string& code, const std::optional<std::string>& desc) {
    lastConnectError = (desc ? *desc : std::string(kFailText)) + "\n[" + code + "]";
    if (isChecked) CheckShowNetworkError();
}

void LeaderboardUI::CheckShowNetworkError() {
    if (!lastConnectError.empty()) engine::Log::Warning(lastConnectError);
    isChecked = true;
    if (!lastConnectError.empty()) {
        SetText(errorLabel, lastConnectError);
        // Emptied once shown, because HideErrorUI calls ShowNext, which can lead here again; that
        // pass then opens no panel, and just redraws and enables the button.
        lastConnectError.clear();
        engine::SetActive(errorParentUI, true);
        engine::SetActive(errorUI, true);
        engine::SetActive(errorButton, true);
    }
    UpdateDisplay();
    engine::SetActive(nextButton, true);
}

void LeaderboardUI::HideErrorUI() {
    engine::SetActive(errorParentUI, false);
    engine::SetActive(errorUI, false);
    ShowNext();
}

}  // namespace TarnCore::Leaderboard
