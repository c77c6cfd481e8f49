// The ad network as the game sees it: initialisation with a completion callback, banner views, and
// full-screen ads (interstitials and rewarded videos) that are loaded, asked whether they are loaded,
// shown once and then used up. Every notice comes on the main thread during a frame. A phone build puts
// the platform's ad package behind this; the desktop has LocalAdNetwork.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/world.h"

namespace engine {

enum class AdPosition { Top, Bottom };

// A banner of the standard size; shown once loaded until hidden. Destroying it takes it off the screen.
class BannerAd {
public:
    virtual ~BannerAd() = default;
    virtual void Load() = 0;  // an empty request
    virtual void Hide() = 0;

    Event<> OnLoaded;
};

// One interstitial or rewarded video. Destroying it drops its pending notices.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual void Load() = 0;  // an empty request; answered by OnLoaded or OnFailedToLoad
    virtual bool IsLoaded() const = 0;
    // Takes the screen when loaded (and is used up); does nothing otherwise.
    virtual void Show() = 0;

    Event<const std::string&> OnLoaded;        // the network's short description of what filled it
    Event<const std::string&> OnFailedToLoad;  // the reason ("No fill", "Network error", ...)
    Event<> OnUserEarnedReward;                // rewarded videos only: watched to the end
    Event<> OnClosed;                          // the player closed it
};

class AdNetwork : public WorldService {
public:
    // Starts the network; `onComplete` runs once, in a later frame, when it is ready.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::unique_ptr<BannerAd> CreateBanner(const std::string& unitId, AdPosition position) = 0;
    virtual std::unique_ptr<FullScreenAd> CreateInterstitial(const std::string& unitId) = 0;
    virtual std::unique_ptr<FullScreenAd> CreateRewarded(const std::string& unitId) = 0;
};

}  // namespace engine
