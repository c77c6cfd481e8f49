// The scene's ambient light: a flat colour, or sky, horizon (equator) and ground colours. Set by the theme
// when it starts; read by the draw list builder every frame.
#pragma once

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

enum class AmbientMode { Flat, Trilight };

class RenderSettings : public WorldService {
public:
    AmbientMode ambientMode = AmbientMode::Trilight;
    // White by default, so a world without lights or a theme shows renderers in their own colours.
    Color ambientSkyColor = Color::White();      // in Flat mode, the one ambient colour
    Color ambientEquatorColor = Color::White();
    Color ambientGroundColor = Color::White();
    float ambientIntensity = 1;

    // The ambient colour a picture facing the camera receives. It faces the horizon, so in Trilight mode it
    // sees the equator colour half and the sky and ground colours a quarter each.
    Color AmbientOnPicture() const;

    // The settings of a world, or the defaults when it has none.
    static const RenderSettings& Of(const World& world);
};

}  // namespace engine
