// Lets a layer of scenery lag behind the camera: each frame the layer's x is the camera's x times `follow`,
// so a far layer (follow near 1) drifts slowly past and a near one (near 0) passes almost at the stage's pace.
// The pieces inside keep leapfrogging ahead with their BackgroundScroll.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Transform;
}

class SceneryParallax : public engine::Component {
public:
    float follow = 0.5f;  // share of the camera's x the layer takes

protected:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Transform* camera_ = nullptr;  // the main camera's, found at start; it lives as long as the scene
};
