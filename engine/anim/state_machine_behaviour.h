// Code attached to an animator state, run when an animator enters that state.
#pragma once

namespace engine {

class Animator;

// One behaviour object serves every animator that shares its controller (a pool of forty obstacles holds
// one), so it keeps settings only, never per-animator state; the animator entering the state is passed in.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    // Runs inside the animator's update; may set parameters or Play another state (then later behaviours of
    // this state are skipped).
    virtual void OnStateEnter(Animator& animator) = 0;
};

}  // namespace engine
