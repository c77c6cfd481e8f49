/*
 * Fills the reward list from the two score tables and runs two side jobs around it. At scene start
 * a routine looks for items that were earned before their release and are out by now, unlocks them
 * and shows a pop-up for each, going on when NextNewUnlock clears the shared wait flag. The
 * leaderboard's remind event can show a hint instead; a second routine then holds the result
 * sequence until the list has been opened and closed. Opening the list on either table also stores
 * that the hint is no longer needed.
 */
#include "game/progression/reward_full_list.h"

#include <array>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/number_format.h"
#include "game/leaderboard/leaderboard_manager.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/localisation/localization_manager_core.h"
#include "game/online/tarn_setting.h"
#include "game/progression/flag_manager.h"
#include "game/progression/new_item_effect.h"
#include "game/progression/reward_list_item.h"
#include "game/progression/reward_manager.h"
#include "game/progression/save_manager.h"
#include "game/run/runner_manager.h"
#include "game/stage/stage_manager.h"

using TarnCore::Leaderboard::LeaderboardUI;

void RewardFullList::Awake() {
    // The sample row leaves the list: the rows are made from the factory.
    if (itemTemplate) {
        // The sample moves up beside the list, or to no parent when there is none above, so
        // UpdateDisplay, which destroys every child of the list, does not take it along.
        engine::GameObject* list = itemTemplate->parent();
        itemTemplate->SetParent(list && list->parent() ? list->parent() : nullptr);
        itemTemplate->SetActive(false);
    }
    highCond = RewardManager::LoadTable(RewardManager::kHighTable);
    totalCond = RewardManager::LoadTable(RewardManager::kTotalTable);
    StartRoutine(ReleaseCheck());
}

void RewardFullList::Start() {
    if (LeaderboardUI::Peek())
        remindToken_ = LeaderboardUI::Instance().OnCheckRewardRemind.Subscribe([this] { OnCheckRewardRemind(); });
}

void RewardFullList::OnDestroy() {
    if (LeaderboardUI::Peek()) LeaderboardUI::Instance().OnCheckRewardRemind.Unsubscribe(remindToken_);
}

void RewardFullList::ShowHighscore() { Show(true); }
void RewardFullList::ShowTotalscore() { Show(false); }

// Reads the chosen table afresh on each opening and sorts it, since LoadTable keeps file order.
// The table and isHigh must both be set before UpdateDisplay, which picks its rows and score by
// them.
void RewardFullList::Show(bool high) {
    std::vector<RewardCondition>& table = high ? highCond : totalCond;
    table = RewardManager::LoadTable(high ? RewardManager::kHighTable : RewardManager::kTotalTable);
    RewardCondition::SortByScore(table);
    isHigh = high;
    UpdateDisplay();
    engine::SetActive(uiRoot, true);
    engine::SetActive(remindUI, false);
    engine::Prefs& prefs = engine::PlayerPrefs();
    prefs.SetInt(kRemindKey, 1);
    prefs.Save();
}

void RewardFullList::Hide() { engine::SetActive(uiRoot, false); }

void RewardFullList::UpdateDisplay() {
    engine::SetActive(highTabOn, isHigh);
    engine::SetActive(totalTabOff, isHigh);
    engine::SetActive(highTabOff, !isHigh);
    engine::SetActive(totalTabOn, !isHigh);
    if (myScoreLabel) {
        auto& boards = TarnCore::Leaderboard::LeaderboardManager::Instance();
        const std::array<std::string, 2> param{
            "score", NumberFormat::Grouped(isHigh ? boards.MyHighscore() : boards.MyTotalscore())};
        TarnCore::Common::LocalizationManagerCore::Instance().UpdateString(myScoreLabel, "Reward List Your Score", param);
    }
    if (!listRoot) return;
    engine::GameObject& list = listRoot->gameObject();
    engine::World& w = world();
    // Destruction waits for the end of the frame; switched off now, the old rows leave the layout at once.
    const std::vector<engine::GameObject*> old = list.children();
    for (engine::GameObject* row : old) {
        row->SetActive(false);
        w.Destroy(*row);
    }
    if (itemPrefab) {
        for (const RewardCondition& condition : isHigh ? highCond : totalCond) {
            engine::GameObject& row = itemPrefab(w, &list);
            row.SetActive(true);
            row.transform().SetLocalScale(engine::Vector3::One());
            if (auto* item = row.GetComponent<RewardListItem>()) item->Setup(condition, isHigh);
        }
    }
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*listRoot);
    // Every refresh returns the list to its starting position, so a tab change does not keep the
    // old scroll offset.
    listRoot->anchoredPosition = {0, 0};
}

void RewardFullList::NextNewUnlock() {
    waitNextNewUnlock = false;
    if (newReleaseTheme) newReleaseTheme->gameObject().SetActive(false);
    if (newReleaseCharacter) newReleaseCharacter->gameObject().SetActive(false);
}

void RewardFullList::OnCheckRewardRemind() {
    if (isRemindChecked) return;
    isRemindChecked = true;
    // Once the player has opened the list, the stored key suppresses the hint in later scenes too.
    if (engine::PlayerPrefs().GetInt(kRemindKey, 0) == 1) return;
    const int wait = TarnCore::Common::TarnSetting::Instance().Get(kRemindWaitSetting, kRemindWaitDefault);
    // The count must match exactly: with a setting of 2 the hint can come at a play count of 2,
    // but not at 3.
    if (SaveManager::Instance().playerStat.playCount != wait) return;
    if (LeaderboardUI::Peek()) LeaderboardUI::Instance().rewardRemind = true;
    engine::SetActive(remindUI, true);
    remindShown_ = true;
    StartRoutine(ResumeAfterList());
}

engine::Routine RewardFullList::ResumeAfterList() {
    co_await engine::WaitUntil([this] { return uiRoot && uiRoot->activeSelf(); });
    // uiRoot needs no null test here, because the first wait ends only when it is set and active.
    co_await engine::WaitUntil([this] { return !uiRoot->activeSelf(); });
    if (LeaderboardUI::Peek()) LeaderboardUI::Instance().ShowNext();
}

engine::Routine RewardFullList::ReleaseCheck() {
    // One announcement at a time: each waits for its pop-up's button.
    bool announced = false;
    for (const std::vector<RewardCondition>* table : {&highCond, &totalCond}) {
        for (const RewardCondition& condition : *table) {
            FlagManager& flags = FlagManager::Instance();
            // Only value 1 qualifies: 0 is not earned yet and 2 is already usable.
            if (flags.GetFlag(condition.rewardValue) != RewardManager::kEarned) continue;
            const ItemReleaseInfo info = RewardManager::ReleaseInfo(condition.rewardValue);
            if (!info.isReleased) continue;
            // The flag goes from 1 to 2 before the pop-up opens, so an item listed in both tables
            // is announced once: the second pass reads 2 and skips it.
            flags.SetFlag(condition.rewardValue, RewardManager::kUnlocked, true);
            announced = true;
            NewItemEffect* popup = info.itemType == ReleaseItemType::Character ? newReleaseCharacter : newReleaseTheme;
            // Without a pop-up for its kind the item still stays unlocked, and the walk goes on
            // without waiting.
            if (!popup) continue;
            popup->Setup(info, 0);
            popup->gameObject().SetActive(true);
            waitNextNewUnlock = true;
            co_await engine::WaitUntil([this] { return !waitNextNewUnlock; });
        }
    }
    FlagManager::Instance().SaveData();
    // A newly usable theme or character shows on the title's buttons at once.
    if (announced) {
        if (StageManager::Peek()) StageManager::Instance().CheckNextTheme();
        if (RunnerManager::Peek()) RunnerManager::Instance().CheckNextCharacter();
    }
    releaseCheckDone_ = true;
}
