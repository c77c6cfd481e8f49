/*
 * Registers a world's settings, drawing and sound services in one fixed order; only the render and
 * audio systems receive a backend, and each pointer is handed on as given, without a null check
 * here.
 */
#include "engine/render/media_services.h"

#include "engine/audio/audio_clip_registry.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/runtime_textures.h"

namespace engine {

void AddMediaServices(World& world, RenderBackend* render, AudioBackend* audio) {
    world.AddService<RenderSettings>();
    world.AddService<QualitySettings>();
    world.AddService<RenderSystem>(world, render);
    world.AddService<RuntimeTextures>(world);
    world.AddService<AudioClipRegistry>();
    world.AddService<AudioListener>();
    world.AddService<AudioSystem>(world, audio);
}

}  // namespace engine
