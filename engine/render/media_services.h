// Wires drawing and sound into a world: RenderSettings, QualitySettings, RenderSystem, RuntimeTextures,
// AudioClipRegistry, AudioListener and AudioSystem. Add them before the scenes are built, so sources find their system when
// they wake. Either backend may be null (nothing drawn, nothing heard); the caller owns and opens them.
#pragma once

namespace engine {

class AudioBackend;
class RenderBackend;
class World;

void AddMediaServices(World& world, RenderBackend* render, AudioBackend* audio);

}  // namespace engine
