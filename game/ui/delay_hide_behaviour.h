// An animator state behaviour: entering the state hides an object `delay` seconds later (scaled time), found
// by walking `parentCount` parents up from the animator's object (0: that object). Panels use it to go away
// once their leave animation has played.
//
// The wait is a delayed call of no object's, so hiding the panel's own parents cannot cut it short.
#pragma once

#include "engine/anim/state_machine_behaviour.h"

class DelayHideBehaviour : public engine::StateMachineBehaviour {
public:
    float delay = 1;      // seconds
    int parentCount = 0;  // parents to walk up from the animator's object

    DelayHideBehaviour() = default;
    DelayHideBehaviour(float delaySeconds, int parents) : delay(delaySeconds), parentCount(parents) {}

    void OnStateEnter(engine::Animator& animator) override;
};
