// The base detector on everything the hero can touch. On its own it is a slowing obstacle; subclasses are
// pickups, deadly obstacles, holes and roll triggers. The runner calls Detected() on contact.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Animator;
}

class Detect : public engine::Component {
public:
    static constexpr float kSlowFactor = 0.85f;
    static constexpr float kSlowFloor = 4.0f;  // a slowing obstacle never leaves the run slower than this

    // Deadly and hole contacts since launch, counted also when they do not kill.
    static inline int dieCount = 0;

    bool isBonus = false;                 // this pickup is currently a bonus item
    engine::Animator* animator = nullptr; // the shown look's animator of an obstacle, or none

    // What a contact does. Here: the run slows to 85 %, never below 4 units per second.
    virtual void Detected();
    // Reset when the object is taken from its pool.
    virtual void Cleanup();

    // Marks the pickup a bonus item; true when it was not one before.
    bool BecomeBonus();
    void SetAnimator(engine::Animator* target) { animator = target; }
};
