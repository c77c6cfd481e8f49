// Plays an input script: before each frame's input is applied, queues that frame's touches and keys.
// Register it before Input (AddInputServices does), so its BeginFrame runs first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/world.h"
#include "engine/input/input_script.h"

namespace engine {

class Input;

class ScriptedInput : public WorldService {
public:
    explicit ScriptedInput(World& world, InputScript script = {});

    // Replaces the script; events of frames already past are delivered in the next frame, in order.
    void Load(InputScript script);
    const InputScript& script() const { return script_; }
    bool finished() const { return next_ >= script_.events().size(); }
    // The frame of the last event, 0 for an empty script: a headless run can stop after it.
    std::int64_t lastFrame() const;

    void BeginFrame() override;

private:
    void Deliver(Input& input, const InputScriptEvent& e);

    World& world_;
    InputScript script_;
    std::size_t next_ = 0;
};

}  // namespace engine
