// The desktop's ad network: a local stand-in that behaves as a real one does. It takes a while to start
// and to load, fills a load or fails it by seeded dice (fill rate, failure rate), shows one full-screen ad
// at a time, lets the player close a rewarded video early (no reward) or watch it to its end (reward), and
// shows an interstitial's close control only after a countdown. It draws nothing itself: the game window
// reads showing() and banner() and draws them as its own overlay, whose close control calls Close().
//
// Time is the world's unscaled time, so a paused game does not stop an ad, and tests that step frames see
// the same fills and timings on every machine.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/ad_network.h"
#include "engine/ads/local_ad_settings.h"
#include "engine/random/random.h"

namespace engine {

class LocalAdNetwork : public AdNetwork {
public:
    enum class FullScreenKind { Interstitial, Rewarded };

    // The full-screen ad on screen.
    struct Showing {
        FullScreenKind kind = FullScreenKind::Interstitial;
        std::string unitId;
        LocalAdCreative creative;
        double shownAt = 0;     // unscaled time it took the screen
        bool rewarded = false;  // the video ran to its end
    };
    // The banner on screen.
    struct Banner {
        std::string unitId;
        AdPosition position = AdPosition::Bottom;
        LocalAdCreative creative;
    };

    LocalAdNetwork(World& world, LocalAdSettings settings);
    ~LocalAdNetwork() override;

    void Initialize(std::function<void()> onComplete) override;
    std::unique_ptr<BannerAd> CreateBanner(const std::string& unitId, AdPosition position) override;
    std::unique_ptr<FullScreenAd> CreateInterstitial(const std::string& unitId) override;
    std::unique_ptr<FullScreenAd> CreateRewarded(const std::string& unitId) override;

    // Finishes starts, loads and videos that are due and delivers their notices (and a close asked for in
    // the last frame).
    void BeginFrame() override;

    // ---- what the game window draws
    const Showing* showing() const { return showing_ ? &*showingState_ : nullptr; }
    const Banner* banner() const;
    // Seconds until the video's reward, or until an interstitial's close control appears; 0 once there.
    double SecondsLeft() const;
    // A video may be closed at any moment (before its end it gives no reward); an interstitial after its
    // countdown.
    bool CanClose() const;
    // The player's close control: the ad leaves the screen now and its close notice comes next frame.
    void Close();

    // ---- settings and counts (tests, the developer's view)
    const LocalAdSettings& settings() const { return settings_; }
    void SetSettings(LocalAdSettings settings) { settings_ = std::move(settings); }
    bool isInitialized() const { return initialized_; }
    int loadsStarted() const { return loadsStarted_; }

private:
    // One load of an ad: when it answers, how, and the house ad it brings.
    struct LoadState {
        double readyAt = 0;
        std::string failure;  // empty: it fills
        LocalAdCreative creative;
        bool loading = false;
        bool loaded = false;
    };
    class LocalBanner;
    class LocalFullScreen;
    friend class LocalBanner;
    friend class LocalFullScreen;

    double Now() const;
    void StartLoad(LoadState& load);
    // Rolls the dice for one load: "" when it fills, else the reason it fails.
    std::string RollLoad();
    const LocalAdCreative& PickCreative();
    void Forget(LocalFullScreen& ad);
    void Forget(LocalBanner& banner);
    void Show(LocalFullScreen& ad);

    World& world_;
    LocalAdSettings settings_;
    Random dice_;
    std::function<void()> onInitialized_;
    double initializedAt_ = -1;
    bool initialized_ = false;
    int loadsStarted_ = 0;
    std::uint64_t lastId_ = 0;
    std::map<std::uint64_t, LocalFullScreen*> fullScreens_;  // by id, so a notice finds an ad destroyed meanwhile gone
    std::map<std::uint64_t, LocalBanner*> banners_;
    std::uint64_t showing_ = 0;  // id of the ad on screen, 0 for none
    std::optional<Showing> showingState_;
    std::uint64_t closing_ = 0;  // id whose close notice is due
};

}  // namespace engine
