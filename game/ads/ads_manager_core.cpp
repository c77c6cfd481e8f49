#include "game/ads/ads_manager_core.h"

#include "engine/log/log.h"
#include "engine/platform/application.h"

namespace TarnCore::Advertisement {

namespace {

const std::string& ForPlatform(const std::string& ios, const std::string& android) {
    return engine::App().isAndroid() ? android : ios;
}

}  // namespace

void AdsManagerCore::ShowBanner(bool isBottom) {
    if (!isInited) return;
    // Every caller asks for the bottom; the banner goes there whatever is asked.
    isBannerBottom = isBottom;
    ShowBannerHandle(true);
}

void AdsManagerCore::HideBanner() { HideBannerHandle(); }

bool AdsManagerCore::PlayVideo() {
    if (!isInited) return false;
    // A reward notice that came after the last video's result must not count for this one.
    isReward = false;
    return PlayVideoHandle();
}

bool AdsManagerCore::ShowInterstitial() {
    if (!isInited || !ShowInterstitialHandle()) return false;
    RaiseAudioShouldUpdate(false);
    return true;
}

void AdsManagerCore::PreloadAll() {
    ++preloads_;
    StartRoutine(PreloadWhenInited());
}

engine::Routine AdsManagerCore::PreloadWhenInited() {
    co_await engine::WaitUntil([this] { return isInited; });
    PrepareVideo();
    PrepareInterstitial();
}

const std::string& AdsManagerCore::BannerUnit() const {
    return isTestMode ? ForPlatform(test_bannerIos, test_bannerAndroid) : ForPlatform(bannerIos, bannerAndroid);
}

const std::string& AdsManagerCore::InterstitialUnit() const {
    return isTestMode ? ForPlatform(test_interstitialIos, test_interstitialAndroid)
                      : ForPlatform(interstitialIos, interstitialAndroid);
}

const std::string& AdsManagerCore::RewardedUnit() const {
    return isTestMode ? ForPlatform(test_rewardedIos, test_rewardedAndroid) : ForPlatform(rewardedIos, rewardedAndroid);
}

void AdsManagerCore::RaiseAudioShouldUpdate(bool isOn) {
    if (!isOn && OnAudioShouldUpdate.size() == 0)
        engine::Log::Error("Please listen to AdsManager.OnAudioShouldUpdate for audio control!");
    OnAudioShouldUpdate.Invoke(isOn);
}

// Retries go on every kRetrySeconds for as long as loading fails. Real time: a paused game still retries.
void AdsManagerCore::HandleRewardedAdFailedToLoad() {
    engine::Log::Info("HandleRewardedAdFailedToLoad");
    StartRoutine(RetryVideo());
}

engine::Routine AdsManagerCore::RetryVideo() {
    co_await engine::WaitRealtime(kRetrySeconds);
    PrepareVideo();
}

void AdsManagerCore::HandleOnAdFailedToLoad() {
    engine::Log::Info("HandleOnAdFailedToLoad");
    StartRoutine(RetryInterstitial());
}

engine::Routine AdsManagerCore::RetryInterstitial() {
    co_await engine::WaitRealtime(kRetrySeconds);
    PrepareInterstitial();
}

void AdsManagerCore::HandleUserEarnedReward() {
    engine::Log::Info("Video Reward!");
    isReward = true;
}

void AdsManagerCore::HandleRewardedAdClosed() { StartRoutine(CloseVideo()); }

engine::Routine AdsManagerCore::CloseVideo() {
    // One frame of grace: a reward notice that comes just after the close still counts.
    co_await engine::NextFrame();
    engine::Log::Info("Video Closed");
    const bool rewarded = isReward;
    isReward = false;
    VideoResult.Invoke(rewarded);
    RaiseAudioShouldUpdate(true);
}

void AdsManagerCore::HandleOnAdClosed() {
    engine::Log::Info("HandleOnAdClosed");
    InterstitialResult.Invoke();
    RaiseAudioShouldUpdate(true);
}

}  // namespace TarnCore::Advertisement
