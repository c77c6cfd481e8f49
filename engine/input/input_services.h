// Wires the input services of a standard world, in frame order: Screen, ScriptedInput (when a script is
// given), Input, then the UI's EventSystem. Call before any other service is added: Input must apply the
// frame's events before anything reads them.
#pragma once

#include <optional>

#include "engine/input/input_script.h"

namespace engine {

class World;

void AddInputServices(World& world);
void AddInputServices(World& world, InputScript script);

}  // namespace engine
