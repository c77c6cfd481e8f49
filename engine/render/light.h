// A directional light: it tints every lit renderer by its colour and intensity, weighted by how squarely it
// falls on the picture plane (see SceneLighting). The stage's sun and its day/night models are lights.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Light : public Component {
public:
    enum class Type { Directional };

    Type type = Type::Directional;
    Color color = Color::White();
    float intensity = 1;

    // 0..1: how much of the light reaches pictures facing the camera. The light shines along its object's
    // +z turned by its local x and y angles, so (0, 0, 0) shines straight onto them (1) and a light turned
    // 90 degrees about x or y grazes them (0). Rotation about z does not change it.
    float Facing() const;
};

}  // namespace engine
