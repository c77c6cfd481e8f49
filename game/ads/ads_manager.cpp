/*
 * Connects the base class's ad operations to the ad objects of the world's network. Init copies
 * the ad units from the settings and starts the network; its ready notice sets isInited, which
 * opens the base's banner, video and interstitial calls. Each load makes a new ad object and
 * subscribes the base's handlers to it, so results, retries and audio notices are raised there.
 * The unit getters read isTestMode at the moment an ad object is created.
 */
#include "game/ads/ads_manager.h"

#include "engine/ads/ad_network.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "game/ads/custom_interstitial_manager.h"
#include "game/online/game_settings.h"
#include "game/online/tarn_setting.h"

namespace TarnCore::Advertisement {

AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

void AdsManager::Init() {
    AdsManagerCore::Init();
    network_ = world().FindService<engine::AdNetwork>();
    if (!network_) {
        engine::Log::Info("no ad network: no ads");
        return;
    }
    const GameSettings& settings = GameSettings::Instance();
    // Pairs each unit field with its settings key, so a new unit needs a field in the base and a
    // row here. The copy must be done before Initialize, since the ready notice may go on to
    // create ads from these fields.
    const std::pair<std::string*, std::string_view> units[] = {
        {&bannerIos, "bannerIos"},
        {&bannerAndroid, "bannerAndroid"},
        {&interstitialIos, "interstitialIos"},
        {&interstitialAndroid, "interstitialAndroid"},
        {&rewardedIos, "rewardedIos"},
        {&rewardedAndroid, "rewardedAndroid"},
        {&test_bannerIos, "test_bannerIos"},
        {&test_bannerAndroid, "test_bannerAndroid"},
        {&test_interstitialIos, "test_interstitialIos"},
        {&test_interstitialAndroid, "test_interstitialAndroid"},
        {&test_rewardedIos, "test_rewardedIos"},
        {&test_rewardedAndroid, "test_rewardedAndroid"},
    };
    for (const auto& [field, key] : units) *field = settings.GetText(key);
    // The network may answer after this manager is gone, so the callback holds a weak reference
    // and does nothing once it is empty.
    engine::WeakRef<AdsManager> self(this);
    network_->Initialize([self] {
        if (AdsManager* manager = self.Get()) manager->OnNetworkReady();
    });
}

void AdsManager::OnNetworkReady() {
    // Order matters: ShowBanner returns at once while isInited is false, and the test mode must be
    // known before BannerUnit picks a unit. PreloadAll comes last for the same reason.
    isInited = true;
    isTestMode = Common::TarnSetting::Instance().Get(kTestAdsSetting, 0) == 1;
    if (isShowBannerOnStart) ShowBanner(true);
    if (isLoadVideoOnStart) PreloadAll();
}

void AdsManager::ShowBannerHandle(bool isBottom) {
    // The old banner is hidden before its object is replaced, so two strips are never up together.
    // There is no null check on network_ because ShowBanner lets calls through only after the
    // network has started.
    HideBannerHandle();
    isBannerBottom = isBottom;
    banner_ = network_->CreateBanner(BannerUnit(), isBottom ? engine::AdPosition::Bottom : engine::AdPosition::Top);
    banner_->OnLoaded.Subscribe([this] { HandleOnAdLoaded(); });
    banner_->Load();
}

void AdsManager::HideBannerHandle() {
    if (!banner_) return;
    banner_->Hide();
    banner_.reset();
}

void AdsManager::PrepareVideo() {
    if (!network_) return;
    engine::Log::Info("PrepareVideo");
    // Assigning destroys the previous video object, loaded or not. The new one's notices are
    // subscribed before Load, so an early answer is not missed. A failed load leads back here
    // after kRetrySeconds, through the base's retry routine.
    rewarded_ = network_->CreateRewarded(RewardedUnit());
    rewarded_->OnLoaded.Subscribe([](const std::string& what) { engine::Log::Info("Video Loaded. " + what); });
    rewarded_->OnFailedToLoad.Subscribe([this](const std::string&) { HandleRewardedAdFailedToLoad(); });
    rewarded_->OnUserEarnedReward.Subscribe([this] { HandleUserEarnedReward(); });
    rewarded_->OnClosed.Subscribe([this] { HandleRewardedAdClosed(); });
    rewarded_->Load();
}

bool AdsManager::PlayVideoHandle() {
    if (IsVideoLoaded()) {
        rewarded_->Show();
        // Audio is turned off here and not in PlayVideo, because PlayVideo also gets true for the
        // game's own picture, which leaves the music on. The base turns it on again after the
        // close.
        RaiseAudioShouldUpdate(false);
        return true;
    }
    // Offline, the fallback picture is not offered either, and the caller gets false.
    if (engine::App().internetReachability() == engine::NetworkReachability::NotReachable) return false;
    engine::Log::Info("Try Show Custom Inter");
    // The game's own picture grants no reward, raises no VideoResult and leaves the music on.
    return Promote::CustomInterstitialManager::Peek() && Promote::CustomInterstitialManager::Instance().Show();
}

void AdsManager::PrepareInterstitial() {
    if (!network_) return;
    engine::Log::Info("PrepareInterstitial");
    interstitial_ = network_->CreateInterstitial(InterstitialUnit());
    interstitial_->OnFailedToLoad.Subscribe([this](const std::string&) { HandleOnAdFailedToLoad(); });
    interstitial_->OnClosed.Subscribe([this] { HandleOnAdClosed(); });
    interstitial_->Load();
}

bool AdsManager::ShowInterstitialHandle() {
    // The base's ShowInterstitial turns the audio off when this returns true, so it is not done
    // here.
    if (!IsInterstitialLoaded()) return false;
    interstitial_->Show();
    return true;
}

bool AdsManager::IsVideoLoaded() const {
    engine::Log::Info("IsVideoLoaded");
    return rewarded_ && rewarded_->IsLoaded();
}

bool AdsManager::IsInterstitialLoaded() const {
    engine::Log::Info("IsInterstitialLoaded");
    return interstitial_ && interstitial_->IsLoaded();
}

}  // namespace TarnCore::Advertisement
