// The player's hearts: every run costs one; spending the last starts a wall-clock wait. The heart-out
// panel then offers a rewarded video (an immediate refill) or the end of the wait (a refill paid by one
// interstitial, or a smaller free one when none can be shown). Friends add bonus hearts through the two
// bonus events. The hearts, the wait's end and the refill counters live in the preference store, so the
// wait also runs while the game is closed. One per game scene.
//
// The wait's end is a device-clock timestamp. A clock set back would leave it far in the future: an end
// more than defaultWaitTime ahead of now is pulled back to now + defaultWaitTime, so the wait is never
// longer than a fresh one, and setting the clock back never ends a wait early.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "game/common/tarn_singleton_behaviour.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace TarnCore::LifeConsume {

class LifeManager : public TarnSingletonBehaviour<LifeManager> {
public:
    static constexpr const char* kLifeKey = "Life";
    static constexpr const char* kRecoverTimeKey = "RecoverTime";
    static constexpr const char* kVideoCountKey = "VideoCount";
    static constexpr const char* kWaitCountKey = "WaitCount";

    // ---- settings (remote settings of the same names override them at start-up)
    int defaultLife = 3;
    int defaultWaitTime = 60;  // seconds
    int recoverLifeByVideo = 30;
    int recoverLifeByWait = 30;
    int recoverLifeByFree = 3;

    // ---- state
    int life = 0;
    std::int64_t recoverTimestamp = 0;  // the wait's end (seconds since 1970); 0: no wait
    int videoBonus = 0;                 // extra hearts of the next video / wait refill (friends)
    int waitBonus = 0;
    int videoCount = 0;                 // lifetime refills by video and by waiting
    int waitCount = 0;
    bool isShowInterstitial = false;    // an interstitial for a wait refill is showing

    // ---- scene references
    engine::GameObject* lifeUI = nullptr;         // the heart-out panel
    engine::Text* lifeLabel = nullptr;            // the heart count on the title
    engine::Text* hudLifeLabel = nullptr;         // the heart count during the run
    engine::Text* videoRewardLabel = nullptr;
    engine::Text* waitRewardLabel = nullptr;
    engine::Text* waitRewardLabelB = nullptr;
    engine::GameObject* startButton = nullptr;
    engine::GameObject* waitingUI = nullptr;      // the countdown
    engine::GameObject* waitCompleteUI = nullptr; // the wait is over
    engine::GameObject* noAdsUI = nullptr;        // no video to show
    engine::GameObject* deduceEffect = nullptr;
    engine::GameObject* videoEffect = nullptr;
    engine::GameObject* waitEffect = nullptr;
    engine::GameObject* freeEffect = nullptr;
    engine::Text* waitTimeLabel = nullptr;

    // ---- events
    engine::Event<engine::GameObject*, float> OnAddEffectWithDuration;  // a refill: effect and count-up time
    engine::Event<> OnCalculateVideoBonus;  // handlers add to videoBonus
    engine::Event<> OnCalculateWaitBonus;   // handlers add to waitBonus

    // Whole seconds since 1970-01-01 UTC by the device clock.
    static std::int64_t CurrentTimestamp();

    // Spends one heart; false (and nothing changes) when there is none.
    bool DeduceLife();
    void ShowLifeUI();
    // Adds hearts in memory only (the developer panel).
    void AddLife(int count);
    void UpdateLifeFromServer(int value);
    void DeduceLifeToOne();

    // ---- the panel's buttons
    void PlayVideo();
    void WaitTime();
    void ConfirmWait();
    void CloseNoAdsUI();
    void CloseWaitUI();
    void CloseAllUI();

    // ---- the ad manager's shared results
    void CheckVideoResult(bool isSuccess);
    void CheckInterstitialResult();

    // Recomputes the friend bonuses and the refill texts.
    void UpdateAddHeartDisplay();
    void UpdateLifeDisplay();
    void UpdateLifeUIVisible();

    // "59:59", "1:0:00": the countdown's text for a number of seconds.
    static std::string FormatRemaining(std::int64_t seconds);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ReadSettings();
    void ClampWait();
    void FreeHeart();
    void Store();
    engine::Routine DeduceEffect();

    engine::EventToken videoResult_ = 0;
    engine::EventToken interstitialResult_ = 0;
};

}  // namespace TarnCore::LifeConsume
