/*
 * Mirrors the state of the local ad network onto scene objects by polling it once per update.
 * Start looks the network up and hides both panels; from then on Update alone decides what is
 * visible, and Close only passes the request to the network. Texts of the full-screen ad are
 * rewritten when its start time differs from the remembered one, and the countdown when its whole
 * second changes.
 */
#include "game/ads/ad_overlay.h"

#include <cmath>
#include <string>

#include "engine/ads/local_ad_network.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace TarnCore::Advertisement {

namespace {

engine::Color FromRgb(std::uint32_t rgb) { return engine::Color::Hex(rgb); }

}  // namespace

void AdOverlay::Start() {
    network_ = dynamic_cast<engine::LocalAdNetwork*>(world().FindService<engine::AdNetwork>());
    engine::SetActive(fullScreen, false);
    engine::SetActive(banner, false);
}

void AdOverlay::Close() {
    // Nothing is hidden here: the panel goes away in the first Update that finds no ad showing.
    if (network_) network_->Close();
}

void AdOverlay::Update() {
    if (!network_) return;
    const engine::LocalAdNetwork::Showing* showing = network_->showing();
    engine::SetActive(fullScreen, showing != nullptr);
    if (showing) {
        // The start time tells one ad from the next. Setting shownSeconds_ to -1 forces the
        // countdown to be written for the new ad even if it begins at the same number as the last.
        if (shownAt_ != showing->shownAt) {
            shownAt_ = showing->shownAt;
            shownSeconds_ = -1;
            if (fullBack) fullBack->color = FromRgb(showing->creative.colour);
            if (fullTitle) fullTitle->text = showing->creative.title;
            if (fullLine) fullLine->text = showing->creative.line;
        }
        // Rounded up, so 4.2 seconds left reads 5 and the number reaches 0 only when no time is
        // left; then a video reads "Reward earned" and any other ad shows an empty text.
        const int seconds = static_cast<int>(std::ceil(network_->SecondsLeft()));
        if (seconds != shownSeconds_ && countdown) {
            shownSeconds_ = seconds;
            const bool video = showing->kind == engine::LocalAdNetwork::FullScreenKind::Rewarded;
            if (seconds > 0) countdown->text = (video ? "Reward in " : "Close in ") + std::to_string(seconds) + " s";
            else countdown->text = video ? "Reward earned" : "";
        }
        engine::SetActive(closeButton, network_->CanClose());
    } else {
        // Forgets the last ad, so the next one counts as new.
        shownAt_ = -1;
    }
    const engine::LocalAdNetwork::Banner* strip = network_->banner();
    // A full-screen ad hides the strip, but its texts below are still kept current for when it
    // returns.
    engine::SetActive(banner, strip != nullptr && showing == nullptr);
    if (strip) {
        if (bannerBack) bannerBack->color = FromRgb(strip->creative.colour);
        if (bannerTitle && bannerTitle->text != strip->creative.title) bannerTitle->text = strip->creative.title;
        if (bannerLine && bannerLine->text != strip->creative.line) bannerLine->text = strip->creative.line;
    }
}

}  // namespace TarnCore::Advertisement
