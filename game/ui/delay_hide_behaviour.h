// An animator state behaviour: entering the state hides an object `delay` seconds later (scaled time), found
// by walking `parentCount` parents up from the animator's object (0: that object). Panels use it to go away
// once their leave animation has played.
//
// The wait runs on the audio manager's object, which lives for the whole application and stays active, so
// hiding the panel's own parents cannot cut it short; without an audio manager it runs on the animator.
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
