// Hearts that fly to a point and shrink away one after another, then the effect hides itself.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {
class Transform;
}

class HeartFly : public engine::Component {
public:
    static constexpr float kFirstWait = 2.5f;
    static constexpr float kMoveTime = 0.5f;
    static constexpr float kShrinkTime = 1.0f;
    static constexpr float kStagger = 0.0625f;
    static constexpr float kLastWait = 1.0f;

    std::vector<engine::Transform*> hearts;
    engine::Transform* endPoint = nullptr;

protected:
    void Start() override;

private:
    engine::Routine Fly();
};
