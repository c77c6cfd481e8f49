// How the lights and the ambient colour tint the world, in one place:
//   light  = clamp01(ambient on a picture + sum over enabled lights of colour × intensity × facing), per channel
//   drawn  = renderer colour × material "_BaseColor" × light (light = white for an unlit material)
// Alpha is renderer alpha × material alpha; lights never brighten a picture beyond its own colour.
#pragma once

#include "engine/core/math.h"

namespace engine {

class Light;
class Material;
class RenderSettings;

class SceneLighting {
public:
    SceneLighting() = default;  // white light: everything shows its own colours
    explicit SceneLighting(const RenderSettings& settings);

    // Adds one light (skipped when it is not active and enabled).
    void Add(const Light& light);

    // The light falling on lit pictures (alpha 1).
    Color light() const { return {Clamp01(r_), Clamp01(g_), Clamp01(b_), 1}; }

    // The colour a renderer is drawn with; material may be null (a lit white material).
    Color Tint(Color rendererColor, const Material* material) const;

private:
    float r_ = 1, g_ = 1, b_ = 1;
};

}  // namespace engine
