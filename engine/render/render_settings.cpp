/*
 * Blends the ambient colours into the single one that lighting starts from, and supplies fallback
 * settings.
 */
#include "engine/render/render_settings.h"

namespace engine {

Color RenderSettings::AmbientOnPicture() const {
    Color c = ambientSkyColor;
    if (ambientMode == AmbientMode::Trilight) {
        // The weights add up to 1, so three equal colours come out unchanged; sky 1, equator 0.5
        // and ground 0 give 0.5.
        auto mix = [&](float sky, float equator, float ground) { return 0.25f * sky + 0.5f * equator + 0.25f * ground; };
        c = {mix(ambientSkyColor.r, ambientEquatorColor.r, ambientGroundColor.r),
             mix(ambientSkyColor.g, ambientEquatorColor.g, ambientGroundColor.g),
             mix(ambientSkyColor.b, ambientEquatorColor.b, ambientGroundColor.b), 1};
    }
    // Not clamped here: an intensity above 1 can push channels past 1, and SceneLighting clamps
    // after adding the lights.
    return {c.r * ambientIntensity, c.g * ambientIntensity, c.b * ambientIntensity, 1};
}

const RenderSettings& RenderSettings::Of(const World& world) {
    static const RenderSettings defaults;
    const RenderSettings* settings = world.FindService<RenderSettings>();
    return settings ? *settings : defaults;
}

}  // namespace engine
