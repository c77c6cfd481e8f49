/*
 * Walks the best-score and total-score tables on the result screen, one step per event of the
 * leaderboard screen. A step looks for the first threshold that is still ahead of the score or is
 * reached with its flag at 0, animates the bar for it and stores the shown scores. Control returns
 * through ShowNext, either when a progress bar has filled or when the unlock pop-up is dismissed.
 * ShowResult has to come before the steps: it sorts the tables, and the walk stops at the first
 * threshold it has not reached.
 */
#include "game/progression/reward_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/leaderboard/result_effect_handler.h"
#include "game/online/account_manager.h"
#include "game/online/version_controller.h"
#include "game/progression/flag_manager.h"
#include "game/progression/item_release_manager.h"
#include "game/progression/new_item_effect.h"
#include "game/run/game_flow_manager.h"

using TarnCore::Leaderboard::LeaderboardUI;

namespace {

// Reads plain digits only. An empty text gives 0, and one foreign character or a value too large
// for 64 bits turns the whole result into 0, not into a partial number.
std::uint64_t ReadScore(const engine::Prefs& prefs, const char* key) {
    const std::string text = prefs.GetString(key, "0");
    std::uint64_t value = 0;
    for (const char c : text) {
        // The limit is tested before the multiplication, as the sum itself would wrap around:
        // 18446744073709551615 is still read, while a final 6 in place of the 5 gives 0.
        if (c < '0' || c > '9' || value > (UINT64_MAX - static_cast<unsigned>(c - '0')) / 10) return 0;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

void ShowNext() {
    if (LeaderboardUI::Peek()) LeaderboardUI::Instance().ShowNext();
}

}  // namespace

// The parts of one table that a step of the walk reads and moves.
struct RewardManager::Table {
    bool isHigh;
    const std::vector<RewardCondition>& conditions;
    // References to the manager's own members: what a step writes here outlasts the Table, which
    // lives for a single call.
    std::uint64_t& shown;
    bool& checked;
    engine::Image* bar;
    engine::GameObject* root;
    engine::GameObject* noRoot;
    engine::GameObject* completeEffect;
    engine::Image* goalIcon;
};

std::vector<RewardCondition> RewardManager::LoadTable(std::string_view table) {
    std::vector<RewardCondition> conditions;
    TarnCore::Common::VersionController::LoadSetting(table, [&](const std::string& line) {
        RewardCondition condition;
        if (RewardCondition::Parse(line, condition))
            conditions.push_back(condition);
        else
            engine::Log::Warning(std::string(table) + ": the line \"" + line + "\" is not a score and a flag");
    });
    return conditions;
}

void RewardManager::Init() {
    highCond = LoadTable(kHighTable);
    totalCond = LoadTable(kTotalTable);
    LoadData();
}

void RewardManager::Start() {
    Instance();  // the tables are read before the first result
    if (!LeaderboardUI::Peek()) return;
    LeaderboardUI& screen = LeaderboardUI::Instance();
    // The handlers capture this, so OnDestroy has to take them off again with the tokens kept
    // here.
    highToken_ = screen.OnCheckHighscoreReward.Subscribe([this] { OnCheckHighscore(); });
    totalToken_ = screen.OnCheckTotalscoreReward.Subscribe([this] { OnCheckTotalscore(); });
}

void RewardManager::OnDestroy() {
    if (!LeaderboardUI::Peek()) return;
    LeaderboardUI::Instance().OnCheckHighscoreReward.Unsubscribe(highToken_);
    LeaderboardUI::Instance().OnCheckTotalscoreReward.Unsubscribe(totalToken_);
}

void RewardManager::LoadData() {
    const engine::Prefs& prefs = engine::PlayerPrefs();
    highscore = ReadScore(prefs, kHighscoreKey);
    totalscore = ReadScore(prefs, kTotalscoreKey);
}

void RewardManager::SaveData() {
    engine::Prefs& prefs = engine::PlayerPrefs();
    prefs.SetString(kHighscoreKey, std::to_string(highscore));
    prefs.SetString(kTotalscoreKey, std::to_string(totalscore));
    prefs.Save();
}

float RewardManager::Fill(std::uint64_t score, std::uint64_t goal) {
    // Returning early avoids a division by zero and caps the bar: 1500 of 1000 gives 1, 250 of
    // 1000 gives 0.25.
    if (goal == 0 || score >= goal) return 1;
    return static_cast<float>(score) / static_cast<float>(goal);
}

ItemReleaseInfo RewardManager::ReleaseInfo(int flag) {
    if (const ItemReleaseInfo* info = ItemReleaseManager::Instance().GetInfo(flag)) return *info;
    ItemReleaseInfo unknown;
    unknown.index = flag;
    unknown.isReleased = false;
    unknown.itemType = flag >= FlagManager::Character ? ReleaseItemType::Character : ReleaseItemType::Theme;
    return unknown;
}

// Finds the first condition whose flag is exactly 0, or -1 if there is none, as with an empty
// table. An item that is earned but not released has flag 1 and counts as done, so a table can be
// complete while items still wait for their release.
int RewardManager::UnlockCheckIndex(const std::vector<RewardCondition>& conditions) {
    FlagManager& flags = FlagManager::Instance();
    for (std::size_t i = 0; i < conditions.size(); ++i)
        if (flags.GetFlag(conditions[i].rewardValue) == 0) return static_cast<int>(i);
    return -1;
}

void RewardManager::ShowGoal(engine::Image* icon, const std::vector<RewardCondition>& conditions) {
    const int index = UnlockCheckIndex(conditions);
    // Once the table is complete the icon keeps the picture it had.
    if (!icon || index < 0) return;
    const ItemReleaseInfo info = ReleaseInfo(conditions[static_cast<std::size_t>(index)].rewardValue);
    icon->sprite = NewItemEffect::Picture(info, "RewardIcon", "CharacterIcon", "ThemeIcon");
}

void RewardManager::ShowResult() {
    highCond = LoadTable(kHighTable);
    totalCond = LoadTable(kTotalTable);
    // LoadTable returns file order, so fresh copies are sorted before any index is taken from
    // them.
    RewardCondition::SortByScore(highCond);
    RewardCondition::SortByScore(totalCond);

    const int total = TotalscoreUnlockCheckIndex();
    engine::SetActive(totalRoot, total != -1);
    engine::SetActive(noTotalRoot, total == -1);
    // The total bar opens at the progress shown last time, the best-score bar at 0; these are the
    // values from which Check starts its first fill.
    if (total != -1 && totalBar) totalBar->fillAmount = Fill(totalscore, totalCond[static_cast<std::size_t>(total)].score);
    const int high = HighscoreUnlockCheckIndex();
    engine::SetActive(highRoot, high != -1);
    engine::SetActive(noHighRoot, high == -1);
    if (highBar) highBar->fillAmount = 0;
    ShowGoal(highGoalIcon, highCond);
    ShowGoal(totalGoalIcon, totalCond);
}

bool RewardManager::CheckHighscore(std::uint64_t score) {
    // The values follow the member order of Table. Several neighbours share a type, so a swapped
    // pair would still compile.
    Table table{true, highCond, highscore, checkedHighscore, highBar, highRoot, noHighRoot, highCompleteEffect, highGoalIcon};
    return Check(table, score);
}

bool RewardManager::CheckTotalscore(std::uint64_t score) {
    Table table{false, totalCond, totalscore, checkedTotalscore, totalBar, totalRoot, noTotalRoot, totalCompleteEffect,
                totalGoalIcon};
    return Check(table, score);
}

bool RewardManager::Check(Table& table, std::uint64_t score) {
    if (UnlockCheckIndex(table.conditions) == -1) {
        engine::SetActive(table.root, false);
        engine::SetActive(table.noRoot, true);
        return false;
    }
    if (table.checked) return false;

    // The best score counts its stored best too; the total is the account's running total as it is.
    const std::uint64_t reached = table.isHigh ? std::max(score, table.shown) : score;
    FlagManager& flags = FlagManager::Instance();
    bool started = false;
    for (const RewardCondition& condition : table.conditions) {
        // After an unlock in the same sequence the total bar was emptied for a new goal, so it
        // starts from 0 and not from the stored total.
        const float start = table.isHigh || repeatTotalReach ? 0 : Fill(table.shown, condition.score);
        engine::Image* bar = table.bar;
        if (reached < condition.score) {
            // The next goal is still ahead: the bar fills to this run's progress, and the sequence goes on.
            if (bar) {
                // A fill that is still running would go on writing fillAmount against the new one.
                engine::KillTweens(bar->gameObject());
                bar->fillAmount = start;
                // The bar shows the run and the store keeps the best: with 900 stored, a run of
                // 300 and a goal of 1000, it stops at 0.3 while 900 remains stored.
                engine::TweenFloat(bar->gameObject().handle(), start, Fill(score, condition.score), kBarTime,
                                   [bar](float f) { bar->fillAmount = f; })
                    .SetDelay(kBarDelay)
                    .OnComplete(ShowNext);
            } else {
                DelayCall(kBarDelay + kBarTime, ShowNext);
            }
            table.shown = reached;
            table.checked = true;
            started = true;
            ShowGoal(table.goalIcon, table.conditions);
            break;
        }
        if (flags.GetFlag(condition.rewardValue) != 0) continue;  // reached before, already unlocked

        // Reached and still locked: unlock it; the full bar brings the pop-up, whose button goes on.
        if (iconRoot)
            for (engine::GameObject* child : iconRoot->children()) world().Destroy(*child);
        UnlockReward(condition.rewardValue, condition.score);
        if (!table.isHigh) {
            // With thresholds 1000 and 3000 and a total of 1800, this step stores 1000 and the
            // next one 1800. If the sequence is cut short in between, the next scene's bar starts
            // at 1000 / 3000.
            repeatTotalReach = true;
            table.shown = condition.score;
        }
        engine::GameObject* complete = table.completeEffect;
        // Has to be read after UnlockReward, which chooses the pop-up.
        NewItemEffect* popup = rewardEffect;
        // Runs when the bar is full: the complete effect shows for kPopupDelay, then it goes away
        // and the bar is emptied for the next goal before the pop-up opens.
        const auto reveal = [this, bar, complete, popup] {
            engine::SetActive(complete, true);
            DelayCall(kPopupDelay, [this, bar, complete, popup] {
                if (bar) bar->fillAmount = 0;
                engine::SetActive(complete, false);
                if (popup)
                    popup->gameObject().SetActive(true);
                else
                    RewardButtonPressed();  // no pop-up to wait for
            });
        };
        if (bar) {
            engine::KillTweens(bar->gameObject());
            bar->fillAmount = start;
            engine::TweenFloat(bar->gameObject().handle(), start, 1, kBarTime, [bar](float f) { bar->fillAmount = f; })
                .SetDelay(kBarDelay)
                .OnComplete(reveal);
        } else {
            DelayCall(kBarDelay + kBarTime, reveal);
        }
        started = true;
        break;
    }
    if (!started) return false;

    // Stored now, not at the end of the animation, so closing the game while the bar fills does
    // not lose the step.
    SaveData();
    if (effectHandler) effectHandler->RewardStarFly(table.isHigh);
    return true;
}

// Sets the flag and picks the pop-up that fits the outcome. A flag above 0 is left as it is, so a
// second call cannot lower kUnlocked to kEarned.
void RewardManager::UnlockReward(int flag, std::uint64_t targetScore) {
    const ItemReleaseInfo info = ReleaseInfo(flag);
    const bool character = info.itemType == ReleaseItemType::Character;
    FlagManager& flags = FlagManager::Instance();
    if (flags.GetFlag(flag) > 0) {
        rewardEffect = character ? characterExistEffect : stageExistEffect;
    } else if (info.isReleased) {
        flags.SetFlag(flag, RewardManager::kUnlocked, true);
        rewardEffect = character ? characterReleaseEffect : stageReleaseEffect;
    } else {
        flags.SetFlag(flag, RewardManager::kEarned, true);  // earned; usable once the item is released
        rewardEffect = character ? characterNotReleaseEffect : stageNotReleaseEffect;
    }
    if (rewardEffect) rewardEffect->Setup(info, targetScore);
}

void RewardManager::RewardButtonPressed() {
    // The pop-up closes before the sequence moves on, because the next step may put another one
    // into rewardEffect.
    if (rewardEffect) rewardEffect->gameObject().SetActive(false);
    ShowNext();
}

void RewardManager::DelayCall(float time, std::function<void()> callback) {
    engine::DelayedCall(time, std::move(callback), gameObject().handle());
}

void RewardManager::OnCheckHighscore() {
    const std::uint64_t score = GameFlowManager::Peek() ? GameFlowManager::Instance().score() : 0;
    if (CheckHighscore(score) && LeaderboardUI::Peek()) LeaderboardUI::Instance().highReward = true;
}

void RewardManager::OnCheckTotalscore() {
    const std::uint64_t total = TarnCore::Account::AccountManager::Instance().totalScore;
    if (CheckTotalscore(total)) {
        if (LeaderboardUI::Peek()) LeaderboardUI::Instance().totalReward = true;
    } else if (!isFlagUploaded) {
        // The upload waits for a call in which the total table starts no step, so the flags set in
        // earlier steps go up together. The mark is set first and keeps later calls from asking
        // again.
        isFlagUploaded = true;
        FlagManager::Instance().UploadData();
    }
}
