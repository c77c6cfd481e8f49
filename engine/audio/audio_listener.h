// The ears of the world: one volume over every source and a pause of all sound (the device keeps each
// voice's place). Applied by the AudioSystem every frame.
#pragma once

#include "engine/core/world.h"

namespace engine {

class AudioListener : public WorldService {
public:
    float volume = 1;    // 0..1
    bool pause = false;  // sources keep "playing" but nothing advances or sounds
};

}  // namespace engine
