/*
 * Decides whether an object may react by climbing its parents, stopping at the first enabled group
 * that forbids it; disabled groups are ignored.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* group = ComponentAs<const CanvasGroup>(c.get()); group && group->enabled() && !group->interactable)
                return false;
    return true;
}

}  // namespace engine
