/*
 * Runs the rotating icon from one endless coroutine. Each pass picks an entry, decodes its
 * picture, puts it on screen and starts a second coroutine that clears `rolling` once the entry's
 * duration is over. The loop waits on that flag before it picks again, so the flag is set before
 * the timer starts. `msgIndex` carries the rotation from one pass to the next.
 */
#include "game/ads/promote_manager.h"

#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/ui/raw_image.h"
#include "game/ads/custom_interstitial_manager.h"
#include "game/ads/promote_picture_view.h"
#include "game/ads/promote_pictures.h"
#include "game/progression/life_manager.h"

namespace TarnCore::Promote {

void PromoteManager::Awake() { LoadData(); }

void PromoteManager::OnDestroy() { ReleasePicture(texture_); }

void PromoteManager::Start() { StartRoutine(TitleLoop()); }

void PromoteManager::LoadData() { LoadPromotionTable(kTableName, promotes, *this); }

bool PromoteManager::ShowNext() {
    const bool isAndroid = engine::App().isAndroid();
    while (ChooseNext(promotes, msgIndex, TarnCore::LifeConsume::LifeManager::CurrentTimestamp(), isAndroid)) {
        PromoteData& entry = promotes[static_cast<std::size_t>(msgIndex)];
        auto picture = LoadPicture(entry.imageFile);
        if (!picture) {
            entry.isReady = false;  // went bad on disk: out of the rotation for this scene
            continue;
        }
        // Moved into the member first: ShowPicture reads the pixels from there, and shownPicture()
        // gives them out afterwards.
        shownPicture_ = std::move(picture);
        if (iconImage) ShowPicture(*iconImage, *shownPicture_, texture_);
        engine::SetActive(iconUI, true);
        currentURL = entry.Link(isAndroid);
        rolling = true;
        StartRoutine(Roll(entry.duration));
        return true;
    }
    return false;
}

engine::Routine PromoteManager::Roll(float duration) {
    co_await engine::Wait(duration);
    rolling = false;
}

engine::Routine PromoteManager::TitleLoop() {
    for (;;) {
        if (ShowNext()) co_await engine::WaitUntil([this] { return !rolling; });
        else co_await engine::Wait(kLookAgainSeconds);
        if (!isInTitle) {
            HideMessage();
            co_await engine::WaitUntil([this] { return isInTitle; });
        }
    }
}

void PromoteManager::IconPressed() {
    // Empty until a first entry has been shown, or when the shown entry has no link; a press then
    // does nothing.
    if (!currentURL.empty()) engine::App().OpenURL(currentURL);
}

void PromoteManager::HideMessage() { engine::SetActive(iconUI, false); }

}  // namespace TarnCore::Promote
