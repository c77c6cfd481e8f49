/*
 * Forwards each public ad operation to an overridable handle, so callers stay the same for any
 * manager; the banner side and preload count are kept here.
 */
#include "game/ads/ads_manager_core.h"

namespace TarnCore::Advertisement {

void AdsManagerCore::ShowBanner(bool isBottom) {
    isBannerBottom = isBottom;
    ShowBannerHandle(isBottom);
}

void AdsManagerCore::HideBanner() { HideBannerHandle(); }

bool AdsManagerCore::PlayVideo() { return PlayVideoHandle(); }

bool AdsManagerCore::ShowInterstitial() { return ShowInterstitialHandle(); }

void AdsManagerCore::PreloadAll() {
    ++preloads_;
    PrepareVideo();
    PrepareInterstitial();
}

}  // namespace TarnCore::Advertisement
