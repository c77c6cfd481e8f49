#include "engine/render/light.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/transform.h"

namespace engine {

float Light::Facing() const {
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    const Vector3 angles = transform().localEulerAngles();
    // The z component of +z turned about x, then y: the cosine between the light and the view direction.
    return std::max(0.0f, std::cos(angles.x * kRadians) * std::cos(angles.y * kRadians));
}

}  // namespace engine
