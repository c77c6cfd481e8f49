// The game's side of advertising: banner, interstitial and rewarded video behind one set of operations and
// three shared result events, the wait for the network's start, the retries of failed loads and the one
// frame of grace for a reward notice that comes after the close. This base knows no ad network: it answers
// "nothing loaded" and "cannot show", so every caller's no-ad path is the one taken until a network-backed
// manager (AdsManager) derives from it and overrides the handles. Lives for the whole application.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "game/common/tarn_singleton_behaviour.h"

namespace TarnCore::Advertisement {

class AdsManagerCore : public TarnSingletonBehaviour<AdsManagerCore> {
public:
    static constexpr double kRetrySeconds = 15;  // a failed load is tried again after this (real time)
    static constexpr const char* kTestAdsSetting = "Test_Ads";

    // Shared by the whole game (class-level): raised by whichever manager shows the ad.
    static inline engine::Event<bool> VideoResult;           // a rewarded video closed; true = reward granted
    static inline engine::Event<> InterstitialResult;        // an interstitial closed
    static inline engine::Event<bool> OnAudioShouldUpdate;   // false while a full-screen ad plays

    // ---- ad units of the build (real and test, per platform), set before the network starts
    std::string bannerIos, bannerAndroid;
    std::string interstitialIos, interstitialAndroid;
    std::string rewardedIos, rewardedAndroid;
    std::string test_bannerIos, test_bannerAndroid;
    std::string test_interstitialIos, test_interstitialAndroid;
    std::string test_rewardedIos, test_rewardedAndroid;

    // ---- state
    bool isInited = false;       // the network has finished starting
    bool isTestMode = true;      // use the test units; set from "Test_Ads" when the network has started
    bool isBannerBottom = true;  // where the last banner went
    bool isReward = false;       // the current video has granted its reward

    // Shows a banner (always at the bottom; the argument is remembered). Nothing before the network starts.
    void ShowBanner(bool isBottom);
    void HideBanner();
    // Starts a rewarded video (or the game's own interstitial in its place); false when nothing was shown.
    bool PlayVideo();
    // Shows a loaded interstitial; false when none is loaded or the network has not started.
    bool ShowInterstitial();
    // Loads a new rewarded video and a new interstitial once the network has started (each replaces the
    // one before, loaded or not).
    void PreloadAll();

    virtual bool IsVideoLoaded() const { return false; }
    virtual bool IsInterstitialLoaded() const { return false; }

    // The unit of each kind for the running platform and mode.
    const std::string& BannerUnit() const;
    const std::string& InterstitialUnit() const;
    const std::string& RewardedUnit() const;

    // Counts for the start-up rules that ask for a preload (read by tests and the developer panel).
    int preloadCount() const { return preloads_; }

protected:
    void Awake() override { SurviveSceneLoads(); }

    virtual void ShowBannerHandle(bool /*isBottom*/) {}
    virtual void HideBannerHandle() {}
    virtual void PrepareVideo() {}
    virtual bool PlayVideoHandle() { return false; }
    virtual void PrepareInterstitial() {}
    virtual bool ShowInterstitialHandle() { return false; }

    // ---- the network's notices, wired by the derived manager
    void HandleOnAdLoaded() {}
    void HandleRewardedAdFailedToLoad();
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();
    void HandleOnAdFailedToLoad();
    void HandleOnAdClosed();

    // The music gives the screen to a full-screen ad (false) or takes it back (true).
    static void RaiseAudioShouldUpdate(bool isOn);

private:
    engine::Routine PreloadWhenInited();
    engine::Routine RetryVideo();
    engine::Routine RetryInterstitial();
    engine::Routine CloseVideo();

    int preloads_ = 0;
};

}  // namespace TarnCore::Advertisement
