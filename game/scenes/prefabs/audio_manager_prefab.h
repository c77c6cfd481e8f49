// The game's sounds and the audio manager's template. Every recipe in content/sounds becomes the clip
// "Sounds/<name>", synthesised when first asked for; the template "Tessaly/AudioManager" holds the music
// channel, one channel for one-shots and three loop channels, keeps the most frequent effects preloaded,
// and makes every clip when it is built, so no sound is synthesised in the middle of a run.
#pragma once

#include <filesystem>

namespace engine {
class World;
}

struct AudioManagerTemplate {
    static constexpr int kLoopChannels = 3;
};

// Registers the clips and the template with the world's resources (and the clip loader with its clip
// registry). Returns how many recipes were found.
int RegisterAudioContent(engine::World& world, const std::filesystem::path& contentFolder);
