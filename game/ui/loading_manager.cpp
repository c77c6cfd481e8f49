/*
 * Plays the two halves of a reload on either side of the scene loads. Go sets loadingState to 1,
 * and the next Awake to find it uses it up, so an ordinary launch plays no arrival.
 */
#include "game/ui/loading_manager.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "game/common/build_index.h"

namespace {

bool Shown(const engine::GameObject* object) { return object && object->activeSelf(); }

}  // namespace

void LoadingManager::Awake() {
    if (loadingState != 1) return;
    loadingState = 0;
    if (fromLoad) fromLoad->SetActive(true);
    if (runner) {
        // Moved back by 3 and then run forward by 3, the figure ends where the scene placed it.
        runner->Translate({-kArrivalBack, 0, 0});
        engine::TweenMoveBy(*runner, {kArrivalBack, 0, 0}, kArrivalRun).SetDelay(kArrivalWait).SetEase(engine::Ease::Linear);
    }
}

void LoadingManager::LateUpdate() {
    if (!runner) return;
    const bool show = Shown(blocker) || Shown(toLoad) || Shown(fromLoad);
    if (runner->gameObject().activeSelf() != show) runner->gameObject().SetActive(show);
}

void LoadingManager::Go() {
    if (blocker) blocker->SetActive(true);
    loadingState = 1;
    if (runner) engine::TweenLocalMoveX(*runner, kRunnerEnd, kRunTime).SetEase(engine::Ease::Linear);
    StartRoutine(Leave());
}

engine::Routine LoadingManager::Leave() {
    // The scene changes 0.5 + 1 = 1.5 s after Go, so the 1 s run has finished by then.
    co_await engine::Wait(kCoverWait);
    if (toLoad) toLoad->SetActive(true);
    co_await engine::Wait(kLoadWait);
    world().LoadScene(scenes::kLoading);
}
