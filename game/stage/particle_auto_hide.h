// Switches its object off once the particle system on it has played out, so that switching the object on
// again (a pooled pickup effect shown anew) replays the burst.
#pragma once

#include "engine/core/component.h"

namespace engine {
class ParticleSystem;
}

class ParticleAutoHide : public engine::Component {
protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::ParticleSystem* particles_ = nullptr;
};
