// Records the touches and keys the game sees, frame by frame, as an input script that replays the same run.
// Register it after Input: its BeginFrame reads the frame Input has just applied.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input_script.h"

namespace engine {

class Input;

class InputRecorder : public WorldService {
public:
    explicit InputRecorder(World& world) : world_(world) {}

    const InputScript& script() const { return script_; }
    std::string ToText() const { return script_.ToText(); }
    void Clear() { script_.Clear(); }
    bool recording = true;

    void BeginFrame() override;

    // Adds the touches (in begin order, stationary ones left out) and the keys that changed, as the game
    // reads them in this frame, to a script under the given frame number.
    static void AppendTouches(const Input& input, std::int64_t frame, InputScript& into);
    static void AppendKeys(const Input& input, std::int64_t frame, InputScript& into);

private:
    World& world_;
    InputScript script_;
};

}  // namespace engine
