// An animator state behaviour: entering the state sets the animator's integer `key` to `action`, so a state
// that plays once can put the trigger back (for example "action" to 0 after a leave animation).
#pragma once

#include <string>

#include "engine/anim/state_machine_behaviour.h"

class ResetAnimeBehaviour : public engine::StateMachineBehaviour {
public:
    std::string key = "action";
    int action = 0;

    ResetAnimeBehaviour() = default;
    ResetAnimeBehaviour(std::string parameter, int value) : key(std::move(parameter)), action(value) {}

    void OnStateEnter(engine::Animator& animator) override;
};
