// Marks an object as a moving body: its colliders and those of its descendants are the ones checked for
// overlaps against every other collider, each frame.
#pragma once

#include "engine/core/component.h"

namespace engine {

class Rigidbody final : public Component {
protected:
    void OnEnable() final;
    void OnDisable() final;
};

}  // namespace engine
