// A star that jumps to a target, stops emitting there and is destroyed a little later (result rank effects).
#pragma once

#include "engine/core/component.h"

namespace engine {
class Transform;
}

class StarFly : public engine::Component {
public:
    static constexpr float kFlightTime = 0.5f;
    static constexpr float kLinger = 2.0f;

    engine::Transform* target = nullptr;
    float jumpRate = -1;  // the jump's power (height of the arc)

protected:
    void Start() override;

private:
    void Arrive();
};
