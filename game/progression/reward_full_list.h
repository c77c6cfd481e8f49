// The reward list: every threshold of one reward table (best score or total score) as a row with its item,
// its state and the player's progress. When the game scene starts it announces items earned earlier and
// released since (flag 1 -> 2), one pop-up at a time; once in a career, after a set number of runs, the
// result sequence stops at a hint that points at the list. One per game scene.
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/res/resource_registry.h"
#include "engine/routine/routine.h"
#include "game/common/tarn_singleton_behaviour.h"
#include "game/progression/reward_condition.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class NewItemEffect;

class RewardFullList : public TarnSingletonBehaviour<RewardFullList> {
public:
    static constexpr const char* kRemindKey = "RewardListRemind";
    static constexpr const char* kRemindWaitSetting = "Tap_Reward_Wait";
    static constexpr int kRemindWaitDefault = 2;

    std::vector<RewardCondition> highCond;
    std::vector<RewardCondition> totalCond;
    bool isHigh = true;             // which table is shown
    bool isRemindChecked = false;   // the hint check ran in this scene
    bool waitNextNewUnlock = false; // a release pop-up is open

    // ---- scene references
    engine::GameObject* uiRoot = nullptr;
    engine::GameObject* highTabOn = nullptr;
    engine::GameObject* highTabOff = nullptr;
    engine::GameObject* totalTabOn = nullptr;
    engine::GameObject* totalTabOff = nullptr;
    engine::RectTransform* listRoot = nullptr;
    engine::ResourceRegistry::PrefabFactory itemPrefab;  // makes one row; its root carries a RewardListItem
    engine::GameObject* itemTemplate = nullptr;          // a sample row the scene shows in the list
    engine::Text* myScoreLabel = nullptr;
    engine::GameObject* remindUI = nullptr;
    NewItemEffect* newReleaseTheme = nullptr;
    NewItemEffect* newReleaseCharacter = nullptr;

    void ShowHighscore();
    void ShowTotalscore();
    void Hide();
    void UpdateDisplay();
    void NextNewUnlock();
    void OnCheckRewardRemind();

    // The release check has announced every item it found (for tests and the title's buttons).
    bool isReleaseCheckDone() const { return releaseCheckDone_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Show(bool high);
    engine::Routine ReleaseCheck();
    // After the hint: once the list has been opened and closed again, the result sequence goes on.
    engine::Routine ResumeAfterList();

    engine::EventToken remindToken_ = 0;
    bool remindShown_ = false;
    bool releaseCheckDone_ = false;
};
