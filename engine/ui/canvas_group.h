// Fades and locks a whole part of the UI: its alpha multiplies every graphic below, and it can turn off
// interaction or let touches pass through to what lies beneath.
#pragma once

#include "engine/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool interactable = true;    // false: buttons and fields below do not react
    bool blocksRaycasts = true;  // false: graphics below are not hit; touches reach what lies beneath

    // Whether every CanvasGroup on the object and above it lets its controls react.
    static bool AllowsInteraction(const GameObject& object);
};

}  // namespace engine
