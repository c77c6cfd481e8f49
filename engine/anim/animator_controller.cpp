/*
 * Builds the tables an animator walks: parameters, states and transitions, which refer to each
 * other by index. Names are resolved to indices while building, so playback compares integers
 * only. Entries are appended or updated but not removed, which keeps state and parameter indices
 * valid.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace engine {

int AnimatorController::AddParameter(std::string_view name, int defaultValue) {
    const int index = FindParameter(name);
    // Declaring a name again changes only its default; the index stays, so transitions already
    // using it still hold.
    if (index >= 0) {
        parameters_[static_cast<std::size_t>(index)].defaultValue = defaultValue;
        return index;
    }
    parameters_.push_back({std::string(name), defaultValue});
    return static_cast<int>(parameters_.size()) - 1;
}

int AnimatorController::AddState(std::string_view name, std::optional<AnimationClip> clip) {
    if (FindState(name) >= 0) throw std::invalid_argument("animator state '" + std::string(name) + "' exists");
    if (clip) {
        // The flags must be read before the clip is moved into the state below. They are only ever
        // switched on, one keyed clip being enough for the whole controller.
        animatesPosition_ = animatesPosition_ || !clip->positionOffset.empty();
        animatesScale_ = animatesScale_ || !clip->scale.empty();
        animatesRotation_ = animatesRotation_ || !clip->rotationZ.empty();
    }
    states_.push_back({std::string(name), std::move(clip), {}});
    return static_cast<int>(states_.size()) - 1;
}

void AnimatorController::SetDefaultState(std::string_view name) { defaultState_ = RequireState(name); }

void AnimatorController::AddTransition(std::string_view from, std::string_view to, std::string_view parameter,
                                       int value, bool afterClipEnd) {
    // The braces evaluate left to right, so an unknown state throws before the parameter is
    // declared or the transition stored.
    transitions_.push_back({RequireState(from), RequireState(to), ParameterIndex(parameter), value, afterClipEnd});
}

void AnimatorController::AddExitTransition(std::string_view from, std::string_view to) {
    transitions_.push_back(
        {RequireState(from), RequireState(to), AnimatorTransition::kNoCondition, 0, true});
}

void AnimatorController::AddAnyStateTransition(std::string_view to, std::string_view parameter, int value) {
    const AnimatorTransition t{AnimatorTransition::kAnyState, RequireState(to), ParameterIndex(parameter), value, false};
    // Any-state transitions win over a state's own, as they are checked first.
    const auto firstOwn = std::find_if(transitions_.begin(), transitions_.end(),
                                       [](const AnimatorTransition& x) { return x.from != AnimatorTransition::kAnyState; });
    // Inserting before the first own transition keeps any-state ones in the order added: any A,
    // own X, then adding any B gives A, B, X. The first match wins, so this order is their
    // priority.
    transitions_.insert(firstOwn, t);
}

void AnimatorController::AddBehaviour(std::string_view state, std::shared_ptr<StateMachineBehaviour> behaviour) {
    // A null behaviour is dropped before the state name is looked up, so it doesn't throw even for
    // an unknown state.
    if (!behaviour) return;
    states_[static_cast<std::size_t>(RequireState(state))].behaviours.push_back(std::move(behaviour));
}

int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::RequireState(std::string_view name) const {
    const int index = FindState(name);
    // The -1 of a failed lookup equals kAnyState, so storing it would turn a misspelt source state
    // into an any-state transition.
    if (index < 0) throw std::invalid_argument("animator state '" + std::string(name) + "' does not exist");
    return index;
}

int AnimatorController::ParameterIndex(std::string_view name) {
    // An empty name means no condition, and no parameter is declared for it.
    if (name.empty()) return AnimatorTransition::kNoCondition;
    const int index = FindParameter(name);
    return index >= 0 ? index : AddParameter(name);
}

}  // namespace engine
