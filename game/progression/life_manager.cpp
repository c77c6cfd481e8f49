/*
 * Keeps the heart count in step between the fields, the preference store and the labels.
 * DeduceLife spends a heart and sets the wait's end on the last one; the video, interstitial and
 * free routes all meet in Refill, which adds hearts, clears the wait and stores. Update only
 * switches the panel from the countdown to the finished wait, and the hearts of a wait are paid
 * through ConfirmWait. Awake has to read the settings before the stored values, because they
 * supply the default count and the longest wait.
 */
#include "game/progression/life_manager.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager_core.h"
#include "game/online/tarn_setting.h"

namespace TarnCore::LifeConsume {
namespace {

using Advertisement::AdsManagerCore;

bool IsShown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

void SetText(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

std::int64_t LifeManager::CurrentTimestamp() { return engine::World::Current().clock().Now(); }

void LifeManager::Awake() {
    ReadSettings();
    UpdateAddHeartDisplay();
    const engine::Prefs& prefs = engine::PlayerPrefs();
    life = std::max(0, prefs.GetInt(kLifeKey, defaultLife));  // a damaged negative count is no hearts
    recoverTimestamp = prefs.GetInt(kRecoverTimeKey, 0);
    videoCount = prefs.GetInt(kVideoCountKey, 0);
    waitCount = prefs.GetInt(kWaitCountKey, 0);
    ClampWait();
    UpdateLifeDisplay();
    // Both events are static and shared, and the handlers capture this, so the tokens are kept for
    // OnDestroy to remove them.
    videoResult_ = AdsManagerCore::VideoResult.Subscribe([this](bool isSuccess) { CheckVideoResult(isSuccess); });
    interstitialResult_ = AdsManagerCore::InterstitialResult.Subscribe([this] { CheckInterstitialResult(); });
    AdsManagerCore& ads = AdsManagerCore::Instance();
    // With no hearts left the player is about to be offered a video, so loading starts now unless
    // one is ready.
    if (life == 0 && !ads.IsVideoLoaded()) ads.PreloadAll();
    UpdateLifeUIVisible();
}

void LifeManager::OnDestroy() {
    AdsManagerCore::VideoResult.Unsubscribe(videoResult_);
    AdsManagerCore::InterstitialResult.Unsubscribe(interstitialResult_);
}

void LifeManager::ReadSettings() {
    const Common::TarnSetting& settings = Common::TarnSetting::Instance();
    defaultLife = settings.Get("defaultLife", defaultLife);
    recoverLifeByWait = settings.Get("recoverLifeByWait", recoverLifeByWait);
    recoverLifeByVideo = settings.Get("recoverLifeByVideo", recoverLifeByVideo);
    recoverLifeByFree = settings.Get("recoverLifeByFree", recoverLifeByFree);
    defaultWaitTime = settings.Get("defaultWaitTime", defaultWaitTime);
}

// With defaultWaitTime 60 and the clock at 1000, a stored end of 5000 becomes 1060, while 1040 or
// 0 (no wait) is left alone. Only a changed end is written, so calling this from Update does not
// save on each frame.
void LifeManager::ClampWait() {
    // A clock set back leaves the end far ahead: no wait is longer than a fresh one.
    const std::int64_t latest = CurrentTimestamp() + defaultWaitTime;
    if (recoverTimestamp <= latest) return;
    recoverTimestamp = latest;
    engine::Prefs& prefs = engine::PlayerPrefs();
    prefs.SetInt(kRecoverTimeKey, static_cast<int>(recoverTimestamp));
    prefs.Save();
}

void LifeManager::Store() {
    engine::Prefs& prefs = engine::PlayerPrefs();
    prefs.SetInt(kLifeKey, life);
    prefs.SetInt(kRecoverTimeKey, static_cast<int>(recoverTimestamp));
    prefs.SetInt(kVideoCountKey, videoCount);
    prefs.SetInt(kWaitCountKey, waitCount);
    prefs.Save();
}

// ---- hearts

bool LifeManager::DeduceLife() {
    if (life <= 0) return false;
    --life;
    // Only the step from one heart to none starts the wait, and it is stored together with the
    // count.
    if (life == 0) recoverTimestamp = CurrentTimestamp() + defaultWaitTime;
    Store();
    StartRoutine(DeduceEffect());
    return true;
}

// The count has already dropped and been stored; the label follows half a second later, once the
// effect is on. It prints life as it is by then, so after two quick spends it shows the final
// count.
engine::Routine LifeManager::DeduceEffect() {
    engine::SetActive(deduceEffect, true);
    co_await engine::Wait(0.5);
    UpdateLifeDisplay();
}

// The next Store, from a spend or a refill, writes the raised count along with everything else.
void LifeManager::AddLife(int count) {
    life += count;
    UpdateLifeDisplay();
}

void LifeManager::UpdateLifeFromServer(int value) {
    life = value;
    recoverTimestamp = 0;
    Store();
    UpdateLifeDisplay();
    UpdateLifeUIVisible();
}

void LifeManager::DeduceLifeToOne() {
    // Starting from two lets the normal spend do the rest: one heart is left, stored and shown
    // with the effect, whatever the count was before.
    life = 2;
    DeduceLife();
}

void LifeManager::ShowLifeUI() {
    engine::SetActive(lifeUI, true);
    WaitTime();  // the countdown, or the finished wait, on the panel's right half
    UpdateAddHeartDisplay();
    AdsManagerCore::Instance().ShowBanner(true);
}

// ---- refills

void LifeManager::UpdateAddHeartDisplay() {
    // The bonuses are zeroed first because the handlers add to them; otherwise each refresh would
    // count the friends again. With recoverLifeByVideo 30 and a bonus of 5 the label reads "+35",
    // and the refill later pays from the same two fields.
    videoBonus = 0;
    waitBonus = 0;
    OnCalculateVideoBonus.Invoke();
    OnCalculateWaitBonus.Invoke();
    SetText(videoRewardLabel, "+" + std::to_string(recoverLifeByVideo + videoBonus));
    const std::string wait = "+" + std::to_string(recoverLifeByWait + waitBonus);
    SetText(waitRewardLabel, wait);
    SetText(waitRewardLabelB, wait);
}

void LifeManager::PlayVideo() {
    if (!AdsManagerCore::Instance().PlayVideo()) engine::SetActive(noAdsUI, true);
}

void LifeManager::CheckVideoResult(bool isSuccess) {
    if (isSuccess) {
        Refill(recoverLifeByVideo + videoBonus, videoCount, videoEffect, 2.0f);
        return;
    }
    // A failed video gives no hearts; ads are requested again so that another try can find one.
    AdsManagerCore::Instance().PreloadAll();
    UpdateLifeUIVisible();
}

// An end of 0 means no wait has begun, so one starts here and is stored; a past end shows the
// finished wait, a future one the countdown. ConfirmWait comes through here as well, so confirming
// without a wait starts one instead of paying.
void LifeManager::WaitTime() {
    ClampWait();
    if (recoverTimestamp == 0) {
        recoverTimestamp = CurrentTimestamp() + defaultWaitTime;
        Store();
        engine::SetActive(waitingUI, true);
    } else if (CurrentTimestamp() >= recoverTimestamp) {
        engine::SetActive(waitCompleteUI, true);
    } else {
        engine::SetActive(waitingUI, true);
    }
}

void LifeManager::ConfirmWait() {
    WaitTime();
    // For an end of 1060, a press at 1059 passes and one at 1058 does not.
    if (CurrentTimestamp() < recoverTimestamp - 1) return;  // one second of tolerance
    if (AdsManagerCore::Instance().ShowInterstitial())
        isShowInterstitial = true;
    else
        FreeHeart();
}

void LifeManager::CheckInterstitialResult() {
    // Interstitials other screens show close through the same event.
    if (!isShowInterstitial) return;
    // Cleared before the refill, so a further close event pays nothing.
    isShowInterstitial = false;
    Refill(recoverLifeByWait + waitBonus, waitCount, waitEffect, 1.5f);
}

void LifeManager::FreeHeart() { Refill(recoverLifeByFree, waitCount, freeEffect, 1.0f); }

// The counter is a reference to videoCount or waitCount, so it has to be raised before Store
// writes both; a free heart counts as a wait. The heart labels are not set here: the event's
// subscribers get the effect and the count-up time instead.
void LifeManager::Refill(int hearts, int& counter, engine::GameObject* effect, float duration) {
    life += hearts;
    recoverTimestamp = 0;
    ++counter;
    Store();
    OnAddEffectWithDuration.Invoke(effect, duration);
    UpdateLifeUIVisible();
}

// ---- the panel

void LifeManager::Update() {
    if (!waitTimeLabel || !IsShown(waitingUI)) return;
    ClampWait();
    // Taken from the stored end on each frame instead of being counted down, so time spent with
    // the game closed counts too.
    const std::int64_t remaining = recoverTimestamp - CurrentTimestamp();
    if (remaining < 1) {
        engine::SetActive(waitingUI, false);
        engine::SetActive(waitCompleteUI, true);
        return;
    }
    waitTimeLabel->text = FormatRemaining(remaining);
}

std::string LifeManager::FormatRemaining(std::int64_t seconds) {
    char text[48];
    // The copy matches %lld whatever type std::int64_t is on the platform. 75 gives "1:15" and
    // 3725 gives "1:2:05", since the minutes are not padded after an hour.
    const long long all = seconds;
    if (all < 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld", all / 60, all % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%lld:%02lld", all / 3600, all % 3600 / 60, all % 60);
    return text;
}

void LifeManager::CloseNoAdsUI() { engine::SetActive(noAdsUI, false); }

void LifeManager::CloseWaitUI() {
    engine::SetActive(waitingUI, false);
    engine::SetActive(waitCompleteUI, false);
}

void LifeManager::CloseAllUI() {
    CloseNoAdsUI();
    CloseWaitUI();
    engine::SetActive(lifeUI, false);
    // The start button opens the panel again (a start without hearts shows it).
    engine::SetActive(startButton, true);
    AdsManagerCore::Instance().HideBanner();
}

void LifeManager::UpdateLifeDisplay() {
    SetText(lifeLabel, std::to_string(life));
    SetText(hudLifeLabel, std::to_string(life));
}

void LifeManager::UpdateLifeUIVisible() {
    const bool out = life == 0;
    engine::SetActive(lifeUI, out);
    // Out of hearts, the countdown goes on even if the wait has ended; Update then swaps it for
    // the finished sign.
    engine::SetActive(waitingUI, out);
    if (!out) engine::SetActive(waitCompleteUI, false);
    engine::SetActive(startButton, !out);
}

}  // namespace TarnCore::LifeConsume
