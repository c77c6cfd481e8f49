// What the stage knows of the things the hero can touch on it (the run's detectors build on this): a pooled
// one is reset when its ring hands it out again, a pickup is marked a bonus item when bonus time starts, and
// an obstacle's detector takes the animator of the look the obstacle shows.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Animator;
}

class StageContact : public engine::Component {
public:
    bool isBonus = false;                 // this pickup is currently a bonus item
    engine::Animator* animator = nullptr; // the shown look's animator of an obstacle, or none

    // Reset when the object is taken from its pool. Here: no longer a bonus item.
    virtual void Cleanup() { isBonus = false; }

    // Marks the pickup a bonus item; true when it was not one before.
    bool BecomeBonus() {
        const bool changed = !isBonus;
        isBonus = true;
        return changed;
    }
    void SetAnimator(engine::Animator* target) { animator = target; }
};
