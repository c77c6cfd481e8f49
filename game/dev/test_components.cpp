/*
 * Waits, frame by frame, for the ads to be ready before showing the banner, and separately writes
 * the remaining lives into a label.
 */
#include "game/dev/test_components.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager_core.h"
#include "game/progression/life_manager.h"

void TestForAdvertisement::Update() {
    using TarnCore::Advertisement::AdsManagerCore;
    // Peek is asked first so that this polling doesn't reach Instance while no manager exists; the
    // next frame tries again.
    if (!AdsManagerCore::Peek() || !AdsManagerCore::Instance().isInited) return;
    AdsManagerCore::Instance().ShowBanner(true);
    SetEnabled(false);
}

void TestForLifeConsume::Start() {
    UpdateLifeDisplay();
    if (TarnCore::LifeConsume::LifeManager::Instance().life <= 0)
        TarnCore::Advertisement::AdsManagerCore::Instance().PreloadAll();
}

void TestForLifeConsume::UpdateLifeDisplay() {
    if (lifeCountLabel)
        lifeCountLabel->text = "Life: " + std::to_string(TarnCore::LifeConsume::LifeManager::Instance().life);
}
