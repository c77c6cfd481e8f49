// Records the touches and keys the game sees, frame by frame, as an input script that replays the same run.
// Register it after Input: its BeginFrame reads the frame Input has just applied.
#pragma once

#include <string>

#include "engine/core/world.h"
#include "engine/input/input_script.h"

namespace engine {

class InputRecorder : public WorldService {
public:
    explicit InputRecorder(World& world) : world_(world) {}

    const InputScript& script() const { return script_; }
    std::string ToText() const { return script_.ToText(); }
    void Clear() { script_.Clear(); }
    bool recording = true;

    void BeginFrame() override;

private:
    World& world_;
    InputScript script_;
};

}  // namespace engine
