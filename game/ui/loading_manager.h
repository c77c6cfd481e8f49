// Reloads the game scene through the loading scene (after a change of character or theme), with overlays:
// leaving, a blocker catches every touch while a running figure dashes across and the leaving overlay covers
// the screen, then the loading scene opens; arriving, the reloaded game scene plays the arrival overlay with
// the figure running back in. `loadingState` carries "arriving through the loading scene" across the loads.
#pragma once

#include "engine/routine/routine.h"
#include "game/common/tarn_singleton_behaviour.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class LoadingManager : public TarnSingletonBehaviour<LoadingManager> {
public:
    static constexpr float kRunnerEnd = 9;        // local x the figure runs to when leaving
    static constexpr float kRunTime = 1;          // seconds of that run
    static constexpr float kCoverWait = 0.5f;     // leaving: until the overlay covers the screen
    static constexpr float kLoadWait = 1;         // ...and from then until the loading scene opens
    static constexpr float kArrivalBack = 3;      // arriving: the figure starts this far back
    static constexpr float kArrivalWait = 0.5f;   // ...waits this long
    static constexpr float kArrivalRun = 0.5f;    // ...and runs back in this long

    // 1 while a reload through the loading scene is under way; 0 at launch. Shared by the application.
    static inline int loadingState = 0;

    engine::GameObject* blocker = nullptr;  // catches all touches while leaving
    engine::GameObject* toLoad = nullptr;   // the leaving overlay
    engine::GameObject* fromLoad = nullptr; // the arrival overlay
    engine::Transform* runner = nullptr;    // the running figure inside the overlays

    // Reloads the game scene through the loading scene.
    void Go();

protected:
    void Awake() override;
    // The figure shows while one of the overlays does.
    void LateUpdate() override;

private:
    engine::Routine Leave();
};
