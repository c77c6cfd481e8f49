// A world with every engine service the game needs, registered in frame order: the bot (when asked, so its
// touches are queued before input is applied), input (with a script when given), the input recorder, trigger
// physics and tweens, drawing and sound (null backends unless given), then the platform services; the
// game's prefabs and scene builders come last.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/input/input_script.h"
#include "engine/platform/application_config.h"

namespace engine {
class AudioBackend;
class RenderBackend;
class World;
}  // namespace engine

struct StandardWorldOptions {
    std::uint64_t seed = 1;
    engine::ApplicationConfig app;
    std::optional<engine::InputScript> script;  // scripted touches
    bool autoplay = false;                      // the bot plays
    bool record = false;                        // keep what input the game sees (engine::InputRecorder)
    engine::RenderBackend* render = nullptr;    // null: nothing is drawn
    engine::AudioBackend* audio = nullptr;      // null: nothing is heard
};

std::unique_ptr<engine::World> CreateStandardWorld(const StandardWorldOptions& options);

// The game's prefabs (characters, stage themes) and the builders of scenes 0, 1 and 2.
void RegisterGameContent(engine::World& world);
