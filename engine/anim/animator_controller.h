// The state machine an animator runs: integer parameters, named states with optional clips, transitions
// on parameter values and state-enter behaviours. Built once and shared by every animator that uses it.
//
//   auto c = std::make_shared<AnimatorController>();
//   c->AddParameter("action");
//   c->AddState("Run", runClip);           // the first state added is the default
//   c->AddState("Slide", slideClip);
//   c->AddTransition("Run", "Slide", "action", 1);
//   c->AddAnyStateTransition("Hit", "die", 1);
//
// Naming a state that does not exist is a set-up error and throws std::invalid_argument.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/state_machine_behaviour.h"

namespace engine {

struct AnimatorParameter {
    std::string name;
    int defaultValue = 0;
};

struct AnimatorState {
    std::string name;
    std::optional<AnimationClip> clip;  // none: an empty state, finished as soon as it is entered
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    static constexpr int kNoCondition = -1;

    int from = kAnyState;  // a state index, or any state
    int to = 0;
    int parameter = kNoCondition;  // taken when this integer parameter equals `value`
    int value = 0;
    bool afterClipEnd = false;  // and only once the current state's clip has played to its end
};

class AnimatorController {
public:
    // Declares an integer parameter (again: changes its default); returns its index.
    int AddParameter(std::string_view name, int defaultValue = 0);
    // Returns the state's index; the first state added is the default one.
    int AddState(std::string_view name, std::optional<AnimationClip> clip = std::nullopt);
    void SetDefaultState(std::string_view name);

    // From a state, when `parameter` equals `value` (an undeclared parameter is declared with default 0).
    void AddTransition(std::string_view from, std::string_view to, std::string_view parameter, int value,
                       bool afterClipEnd = false);
    // From a state once its clip has finished, with no condition.
    void AddExitTransition(std::string_view from, std::string_view to);
    // From whichever state is current (except `to` itself). Checked before the current state's own.
    void AddAnyStateTransition(std::string_view to, std::string_view parameter, int value);
    void AddBehaviour(std::string_view state, std::shared_ptr<StateMachineBehaviour> behaviour);

    int FindState(std::string_view name) const;      // -1 when absent
    int FindParameter(std::string_view name) const;  // -1 when absent
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }

    // Whether any clip has keys on a channel: the animator writes only the channels some state animates.
    bool animatesPosition() const { return animatesPosition_; }
    bool animatesScale() const { return animatesScale_; }
    bool animatesRotation() const { return animatesRotation_; }

private:
    int RequireState(std::string_view name) const;
    int ParameterIndex(std::string_view name);

    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;  // any-state ones first, then in the order added
    int defaultState_ = 0;
    bool animatesPosition_ = false;
    bool animatesScale_ = false;
    bool animatesRotation_ = false;
};

}  // namespace engine
