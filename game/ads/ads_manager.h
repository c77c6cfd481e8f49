// The ad manager on the world's ad network (engine::AdNetwork): starts the network, keeps one banner, one
// rewarded video and one interstitial object (each replaced by a new one on every load), wires their
// notices to the handlers of AdsManagerCore, and falls back to the game's own interstitial when no video
// is loaded but the device is online. A world without an ad network leaves it unstarted: no ads.
//
// Placed in the logo and game scenes (the first copy lives for the whole application); the logo scene's
// ATT obtains it through AdsManagerCore::Instance(), which runs its set-up.
#pragma once

#include <memory>

#include "game/ads/ads_manager_core.h"

namespace engine {
class AdNetwork;
class BannerAd;
class FullScreenAd;
}  // namespace engine

namespace TarnCore::Advertisement {

class AdsManager : public AdsManagerCore {
public:
    AdsManager();
    ~AdsManager() override;

    // ---- scene settings
    bool isShowBannerOnStart = false;
    bool isLoadVideoOnStart = false;

    bool IsVideoLoaded() const override;
    bool IsInterstitialLoaded() const override;

protected:
    void Init() override;
    void ShowBannerHandle(bool isBottom) override;
    void HideBannerHandle() override;
    void PrepareVideo() override;
    bool PlayVideoHandle() override;
    void PrepareInterstitial() override;
    bool ShowInterstitialHandle() override;

private:
    void OnNetworkReady();

    engine::AdNetwork* network_ = nullptr;
    std::unique_ptr<engine::BannerAd> banner_;
    std::unique_ptr<engine::FullScreenAd> rewarded_;
    std::unique_ptr<engine::FullScreenAd> interstitial_;
};

}  // namespace TarnCore::Advertisement
