/*
 * Sums ambient and light colour per channel, then multiplies the sum into each renderer's colour.
 * Tint reads the sum as it stands, so lights must be added before anything is tinted.
 */
#include "engine/render/scene_lighting.h"

#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"

namespace engine {

SceneLighting::SceneLighting(const RenderSettings& settings) {
    const Color ambient = settings.AmbientOnPicture();
    r_ = ambient.r, g_ = ambient.g, b_ = ambient.b;
}

void SceneLighting::Add(const Light& light) {
    if (!light.isActiveAndEnabled()) return;
    const float strength = light.intensity * light.Facing();
    // The sum stays unclamped while lights are added; ambient 0.5 plus a light of 0.8 reads as 1,
    // not 1.3.
    r_ += light.color.r * strength;
    g_ += light.color.g * strength;
    b_ += light.color.b * strength;
}

Color SceneLighting::Tint(Color c, const Material* material) const {
    const Color base = material ? material->color() : Color::White();
    Color out{c.r * base.r, c.g * base.g, c.b * base.b, c.a * base.a};
    // A missing material counts as lit.
    if (!material || material->lit) {
        const Color l = light();
        out.r *= l.r, out.g *= l.g, out.b *= l.b;
    }
    return {Clamp01(out.r), Clamp01(out.g), Clamp01(out.b), Clamp01(out.a)};
}

}  // namespace engine
