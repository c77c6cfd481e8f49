/*
 * Both public functions go through one helper, so a world with a script and one without get their
 * services in the same order.
 */
#include "engine/input/input_services.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/event_system.h"

namespace engine {
namespace {

void Add(World& world, std::optional<InputScript> script) {
    // A Screen added earlier is kept, along with the size already set on it.
    if (!world.FindService<Screen>()) world.AddService<Screen>();
    if (script) world.AddService<ScriptedInput>(world, std::move(*script));
    world.AddService<Input>();
    world.AddService<EventSystem>(world);
}

}  // namespace

void AddInputServices(World& world) { Add(world, std::nullopt); }
void AddInputServices(World& world, InputScript script) { Add(world, std::move(script)); }

}  // namespace engine
