/*
 * Simulates an ad network in memory, with timers and seeded dice in place of real requests. The
 * game owns the ads; the network keeps raw pointers to them by id, and the two sides unlink
 * whichever is destroyed first. Loading, showing and closing only record state and times when
 * called, and BeginFrame later compares those times with the clock and sends the notices, so no
 * handler runs inside the call that caused it. BeginFrame must therefore run each frame for
 * anything to complete. Ids start at 1, which leaves 0 free to mean that no ad is showing or
 * closing.
 */
#include "engine/ads/local_ad_network.h"

#include <algorithm>
#include <vector>

#include "engine/time/time.h"

namespace engine {

class LocalAdNetwork::LocalBanner : public BannerAd {
public:
    LocalBanner(LocalAdNetwork& network, std::uint64_t id, std::string unitId, AdPosition position)
        : network_(&network), id_(id) {
        state.unitId = std::move(unitId);
        state.position = position;
    }
    ~LocalBanner() override {
        // Takes the raw pointer out of the network's map, which would otherwise dangle.
        if (network_) network_->Forget(*this);
    }

    void Load() override {
        if (network_) network_->StartLoad(load);
    }
    void Hide() override { hidden = true; }

    std::uint64_t id() const { return id_; }
    void Orphan() { network_ = nullptr; }
    void Loaded() {
        // The overlay reads the creative from state, so it is copied there once the load has
        // filled.
        state.creative = load.creative;
        OnLoaded.Invoke();
    }
    // BannerAd has no failure event, so a failed banner load is silent; the method exists because
    // FinishDueLoads calls it on both kinds of ad.
    void Failed() {}

    Banner state;
    LoadState load;
    bool hidden = false;

private:
    LocalAdNetwork* network_;  // null once the network is gone
    std::uint64_t id_;
};

class LocalAdNetwork::LocalFullScreen : public FullScreenAd {
public:
    LocalFullScreen(LocalAdNetwork& network, std::uint64_t id, FullScreenKind kind, std::string unitId)
        : network_(&network), id_(id), kind_(kind), unitId_(std::move(unitId)) {}
    ~LocalFullScreen() override {
        if (network_) network_->Forget(*this);
    }

    void Load() override {
        if (network_) network_->StartLoad(load);
    }
    bool IsLoaded() const override { return load.loaded; }
    void Show() override {
        if (load.loaded && network_) network_->Show(*this);
    }

    std::uint64_t id() const { return id_; }
    void Orphan() { network_ = nullptr; }
    void Loaded() { OnLoaded.Invoke(load.creative.title); }
    void Failed() { OnFailedToLoad.Invoke(load.failure); }
    FullScreenKind kind() const { return kind_; }
    const std::string& unitId() const { return unitId_; }

    LoadState load;

private:
    LocalAdNetwork* network_;  // null once the network is gone
    std::uint64_t id_;
    FullScreenKind kind_;
    std::string unitId_;
};

namespace {

// Finishes the loads that are due among `ads` (by id), telling each ad how it went. A notice's handler may
// make or destroy ads, so each is looked up again before it is told.
template <class Ad>
void FinishDueLoads(std::map<std::uint64_t, Ad*>& ads, double now) {
    // Ids are gathered first because a handler that creates or destroys an ad changes the map
    // while it would be walked.
    std::vector<std::uint64_t> due;
    for (const auto& [id, ad] : ads)
        if (ad->load.loading && now >= ad->load.readyAt) due.push_back(id);
    for (std::uint64_t id : due) {
        auto it = ads.find(id);
        if (it == ads.end()) continue;
        Ad& ad = *it->second;
        // The flags are settled before the notice, so a handler can call Load again to retry and
        // its new loading state is not overwritten. The ad is not touched after its notice, as the
        // handler may have destroyed it.
        ad.load.loading = false;
        ad.load.loaded = ad.load.failure.empty();
        if (ad.load.loaded) ad.Loaded();
        else ad.Failed();
    }
}

}  // namespace

LocalAdNetwork::LocalAdNetwork(World& world, LocalAdSettings settings)
    : world_(world), settings_(std::move(settings)), dice_(settings_.seed) {}

LocalAdNetwork::~LocalAdNetwork() {
    // Ads the game still holds outlive the network only at shutdown; they must not call back into it.
    for (auto& [id, ad] : fullScreens_) ad->Orphan();
    for (auto& [id, banner] : banners_) banner->Orphan();
}

double LocalAdNetwork::Now() const { return world_.time().unscaledTime; }

void LocalAdNetwork::Initialize(std::function<void()> onComplete) {
    onInitialized_ = std::move(onComplete);
    // Only the first call sets the start time (-1 means not asked for yet); another call before
    // the network is ready replaces the callback without restarting the wait.
    if (initializedAt_ < 0) initializedAt_ = Now() + settings_.initSeconds;
}

std::unique_ptr<BannerAd> LocalAdNetwork::CreateBanner(const std::string& unitId, AdPosition position) {
    auto banner = std::make_unique<LocalBanner>(*this, ++lastId_, unitId, position);
    // The map only observes: the caller owns the banner, whose destructor removes this entry
    // through Forget.
    banners_[banner->id()] = banner.get();
    return banner;
}

std::unique_ptr<FullScreenAd> LocalAdNetwork::CreateInterstitial(const std::string& unitId) {
    auto ad = std::make_unique<LocalFullScreen>(*this, ++lastId_, FullScreenKind::Interstitial, unitId);
    fullScreens_[ad->id()] = ad.get();
    return ad;
}

std::unique_ptr<FullScreenAd> LocalAdNetwork::CreateRewarded(const std::string& unitId) {
    auto ad = std::make_unique<LocalFullScreen>(*this, ++lastId_, FullScreenKind::Rewarded, unitId);
    fullScreens_[ad->id()] = ad.get();
    return ad;
}

// The outcome is decided here and merely revealed at readyAt, so settings changed during the wait
// do not alter a load under way. Loading again discards what the ad had loaded and restarts its
// wait.
void LocalAdNetwork::StartLoad(LoadState& load) {
    ++loadsStarted_;
    load.readyAt = Now() + settings_.loadSeconds;
    load.failure = RollLoad();
    load.creative = PickCreative();
    load.loading = true;
    load.loaded = false;
}

std::string LocalAdNetwork::RollLoad() {
    // Both dice are rolled for every load, so one setting's change does not shift the other's outcomes.
    const float failRoll = dice_.Value();
    const float fillRoll = dice_.Value();
    // With failRate 0.2 and fillRate 0.5, rolls of 0.1 and 0.9 give "Network error", 0.3 and 0.7
    // give "No fill", and 0.3 and 0.4 fill the load.
    if (failRoll < settings_.failRate) return "Network error";
    if (fillRoll >= settings_.fillRate) return "No fill";
    return {};
}

// The reference may point into settings_, which SetSettings replaces; StartLoad copies the
// creative at once.
const LocalAdCreative& LocalAdNetwork::PickCreative() {
    static const LocalAdCreative kPlain{"Advertisement", "", 0x2f6fb5};
    if (settings_.creatives.empty()) return kPlain;
    return settings_.creatives[static_cast<std::size_t>(dice_.Range(0, static_cast<int>(settings_.creatives.size())))];
}

void LocalAdNetwork::Forget(LocalFullScreen& ad) {
    fullScreens_.erase(ad.id());
    // Destroying the ad on screen clears the screen without a close notice, and a close notice
    // still waiting for it is dropped.
    if (showing_ == ad.id()) {
        showing_ = 0;
        showingState_.reset();
    }
    if (closing_ == ad.id()) closing_ = 0;
}

void LocalAdNetwork::Forget(LocalBanner& banner) { banners_.erase(banner.id()); }

void LocalAdNetwork::Show(LocalFullScreen& ad) {
    if (showing_ != 0) return;  // one full-screen ad at a time
    ad.load.loaded = false;     // used up
    showing_ = ad.id();
    // The overlay gets its own copy, so the ad can load its next creative while this one is still
    // on screen.
    showingState_ = Showing{ad.kind(), ad.unitId(), ad.load.creative, Now(), false};
}

// The map is ordered by rising id, so walking it backwards meets the newest banner first. The
// pointer is into the banner itself and lasts only as long as that banner.
const LocalAdNetwork::Banner* LocalAdNetwork::banner() const {
    // The newest banner that is loaded and not hidden.
    for (auto it = banners_.rbegin(); it != banners_.rend(); ++it)
        if (it->second->load.loaded && !it->second->hidden) return &it->second->state;
    return nullptr;
}

double LocalAdNetwork::SecondsLeft() const {
    if (!showing_) return 0;
    const double length = showingState_->kind == FullScreenKind::Rewarded ? settings_.videoSeconds
                                                                          : settings_.interstitialCloseSeconds;
    // An interstitial shown at 10 with a 5 second countdown has 10 + 5 - 12 = 3 seconds left at
    // 12, and 0 from 15 on.
    return std::max(0.0, showingState_->shownAt + length - Now());
}

bool LocalAdNetwork::CanClose() const {
    if (!showing_) return false;
    return showingState_->kind == FullScreenKind::Rewarded || SecondsLeft() <= 0;
}

void LocalAdNetwork::Close() {
    if (!CanClose()) return;
    // The id moves to closing_ so that BeginFrame can still find the ad, while the screen is free
    // for another one at once.
    closing_ = showing_;
    showing_ = 0;
    showingState_.reset();
}

void LocalAdNetwork::BeginFrame() {
    const double now = Now();
    if (!initialized_ && initializedAt_ >= 0 && now >= initializedAt_) {
        // Set before the callback runs, so isInitialized() is already true inside it.
        initialized_ = true;
        if (auto done = std::move(onInitialized_)) done();
    }
    // The reward of a video that ran to its end, before any close the player makes after it.
    if (showing_ && showingState_->kind == FullScreenKind::Rewarded && !showingState_->rewarded &&
        now >= showingState_->shownAt + settings_.videoSeconds) {
        // Marked before the notice: it keeps the reward from being given again next frame, and a
        // handler that destroys the ad resets showingState_, after which it could not be written.
        showingState_->rewarded = true;
        if (auto it = fullScreens_.find(showing_); it != fullScreens_.end()) it->second->OnUserEarnedReward.Invoke();
    }
    if (const std::uint64_t closed = std::exchange(closing_, 0)) {
        if (auto it = fullScreens_.find(closed); it != fullScreens_.end()) it->second->OnClosed.Invoke();
    }
    FinishDueLoads(fullScreens_, now);
    FinishDueLoads(banners_, now);
}

}  // namespace engine
