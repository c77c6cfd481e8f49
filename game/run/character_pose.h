// Shows the character's pose: the sprite frames of the animator's current state, by pose name
// ("run" plays run_0, run_1…). Sprite ids are made when the poses are set, never per frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/sprite_id.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

class CharacterPose : public engine::Component {
public:
    struct Pose {
        std::string state;                    // the animator state that shows it
        std::vector<engine::SpriteId> frames; // played in turn, `frameTime` apart
        float frameTime = 0.1f;
    };

    engine::Animator* animator = nullptr;
    engine::SpriteRenderer* target = nullptr;
    std::vector<Pose> poses;

protected:
    void LateUpdate() override;
};
