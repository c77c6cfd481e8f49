/*
 * Start sets the version check going and runs Show as a routine; Show waits out each fade itself,
 * because Fade only starts a tween and returns.
 */
#include "game/scenes/logo_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/common/build_index.h"
#include "game/online/version_controller.h"

void LogoScene::Start() {
    TarnCore::Common::VersionController::Instance().Go();
    StartRoutine(Show());
}

void LogoScene::Fade(float to) {
    // Without a logo the fade is skipped, but Show keeps its timing and still opens the game
    // scene.
    if (!logo) return;
    engine::Image* image = logo;
    engine::TweenFloat(
        image->gameObject().handle(), [image] { return image->color.a; }, [image](float a) { image->color.a = a; }, to, kFade)
        .SetEase(engine::Ease::Linear);
}

engine::Routine LogoScene::Show() {
    co_await engine::Wait(kFirstWait);
    Fade(1);
    co_await engine::Wait(kFade);
    co_await engine::Wait(kHold);
    Fade(0);
    co_await engine::Wait(kFade);
    world().LoadScene(scenes::kGame);
}
