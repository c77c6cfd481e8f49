/*
 * Offers one promotional picture per instance. Awake loads the table and Start restores the index
 * of the last entry, so both should have run before Show. Show then moves to the next eligible
 * entry, stores the index, loads the picture from disk, slides it in and remembers its link for
 * IconPressed.
 */
#include "game/ads/custom_interstitial_manager.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tweens.h"
#include "engine/ui/raw_image.h"
#include "game/ads/promote_picture_view.h"
#include "game/ads/promote_pictures.h"
#include "game/progression/life_manager.h"

namespace TarnCore::Promote {

void CustomInterstitialManager::Awake() { LoadData(); }

// The texture is made at run time and belongs to this component, so it is released with it.
void CustomInterstitialManager::OnDestroy() { ReleasePicture(texture_); }

void CustomInterstitialManager::Start() { msgIndex = engine::PlayerPrefs().GetInt(kMsgIndexKey, -1); }

void CustomInterstitialManager::LoadData() { LoadPromotionTable(kTableName, infos, *this); }

bool CustomInterstitialManager::Show() {
    if (isShown) return false;
    engine::Log::Warning("CustomInterstitial msgIndex " + std::to_string(msgIndex));
    isShown = true;  // one offer a scene, whether or not a picture is found
    // Moves msgIndex itself: with three eligible entries and a stored 2, the search wraps round
    // and picks 0.
    const bool chosen = ChooseNext(infos, msgIndex, TarnCore::LifeConsume::LifeManager::CurrentTimestamp(), engine::App().isAndroid());
    engine::Prefs& prefs = engine::PlayerPrefs();
    // Stored before the result is checked, so the rotation moves on even when the picture then
    // fails to load.
    prefs.SetInt(kMsgIndexKey, msgIndex);
    prefs.Save();
    if (!chosen) return false;
    // The index is within the list here, because ChooseNext returns true only for an entry it has
    // just tested.
    CustomInterstitial& entry = infos[static_cast<std::size_t>(msgIndex)];
    shownPicture_ = LoadPicture(entry.imageFile);
    if (!shownPicture_) {
        // The file went bad since it was stored: left out of the rotation and fetched again next scene.
        entry.isReady = false;
        // The error_code form does not throw, so a file that is already gone or cannot be removed
        // is simply passed over.
        std::error_code ec;
        std::filesystem::remove(ImageFolder() / entry.imageFile, ec);
        return false;
    }
    engine::SetActive(iconUI, true);
    if (iconImage) {
        ShowPicture(*iconImage, *shownPicture_, texture_);
        engine::Transform& place = iconImage->gameObject().transform();
        // The start position must be set before the tween, which moves the picture from where it
        // stands to y 0.
        place.SetLocalPosition({0, kSlideFrom, 0});
        engine::TweenLocalMoveY(place, 0, kSlideSeconds);
    }
    // Set only once a picture is up; until then IconPressed finds an empty link and opens nothing.
    currentURL = entry.Link(engine::App().isAndroid());
    return true;
}

void CustomInterstitialManager::HideMessage() { engine::SetActive(iconUI, false); }

void CustomInterstitialManager::IconPressed() {
    if (!currentURL.empty()) engine::App().OpenURL(currentURL);
}

}  // namespace TarnCore::Promote
