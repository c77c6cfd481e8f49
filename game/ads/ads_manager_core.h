// The game's side of advertising: banner, interstitial and rewarded video behind one set of operations and
// three shared result events. This base knows no ad network: it answers "nothing loaded" and "cannot
// show", so every caller's no-ad path is the one taken until a network-backed manager derives from it and
// overrides the handles. Lives for the whole application.
#pragma once

#include "engine/core/event.h"
#include "game/common/tarn_singleton_behaviour.h"

namespace TarnCore::Advertisement {

class AdsManagerCore : public TarnSingletonBehaviour<AdsManagerCore> {
public:
    // Shared by the whole game (class-level): raised by whichever manager shows the ad.
    static inline engine::Event<bool> VideoResult;           // a rewarded video closed; true = reward granted
    static inline engine::Event<> InterstitialResult;        // an interstitial closed
    static inline engine::Event<bool> OnAudioShouldUpdate;   // false while a full-screen ad plays

    bool isInited = false;
    bool isBannerBottom = true;

    // Shows a banner (always at the bottom; the argument is remembered).
    void ShowBanner(bool isBottom);
    void HideBanner();
    // Starts a rewarded video; false when none could be shown.
    bool PlayVideo();
    // Shows a loaded interstitial; false when none is loaded.
    bool ShowInterstitial();
    // Starts loading a rewarded video and an interstitial.
    void PreloadAll();

    virtual bool IsVideoLoaded() const { return false; }
    virtual bool IsInterstitialLoaded() const { return false; }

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

private:
    int preloads_ = 0;
};

}  // namespace TarnCore::Advertisement
