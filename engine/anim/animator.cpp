#include "engine/anim/animator.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {
namespace {

constexpr float kSlack = 1e-6f;  // sums of frame times land a hair under a clip's length

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) : controller_(std::move(controller)) {
    Rebind();  // touches no transform yet: no rest pose has been taken
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    Rebind();
}

void Animator::SetInteger(std::string_view name, int value) {
    if (!controller_) return;
    const int index = controller_->FindParameter(name);
    if (index < 0) {
        Log::Warning("animator parameter '" + std::string(name) + "' does not exist");
        return;
    }
    if (static_cast<std::size_t>(index) >= parameters_.size()) parameters_.resize(static_cast<std::size_t>(index) + 1, 0);
    parameters_[static_cast<std::size_t>(index)] = value;
    quiet_ = false;
}

int Animator::GetInteger(std::string_view name) const {
    if (!controller_) return 0;
    const int index = controller_->FindParameter(name);
    return index >= 0 && static_cast<std::size_t>(index) < parameters_.size() ? parameters_[static_cast<std::size_t>(index)] : 0;
}

bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

void Animator::Play(std::string_view stateName) {
    if (!controller_) return;
    const int index = controller_->FindState(stateName);
    if (index < 0) {
        Log::Warning("animator state '" + std::string(stateName) + "' does not exist");
        return;
    }
    if (!restCaptured_) CaptureRest();
    Enter(index);
    if (entered_ && state_ == index) {
        SettlePose();
        ApplyPose();
    }
}

void Animator::Rebind() {
    ++entries_;  // a behaviour that rebinds stops the rest of its state's behaviours
    SettlePose();  // the rest pose below is written over the last one, as always
    if (restCaptured_ && controller_ && applyToTransform) {
        Transform& t = transform();
        if (controller_->animatesPosition()) t.SetLocalPosition(restPosition_);
        if (controller_->animatesScale()) t.SetLocalScale(restScale_);
        if (controller_->animatesRotation()) t.SetLocalEulerAngles(restRotation_);
    }
    restCaptured_ = false;
    const std::size_t count = controller_ ? controller_->parameters().size() : 0;
    parameters_.resize(count);
    for (std::size_t i = 0; i < count; ++i) parameters_[i] = controller_->parameters()[i].defaultValue;
    state_ = controller_ ? controller_->defaultState() : 0;
    entered_ = false;
    quiet_ = false;
    stateTime_ = 0;
    pose_ = {};
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    return entered_ && controller_ ? controller_->states()[static_cast<std::size_t>(state_)].name : none;
}

float Animator::normalizedTime() const {
    if (!controller_ || !entered_) return 0;
    const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
    // A state with no clip or a clip of no length counts as played once, which also avoids
    // dividing by zero.
    if (!s.clip || s.clip->duration <= 0) return 1;
    return stateTime_ / s.clip->duration;
}

float Animator::clipTime() const {
    if (!controller_ || !entered_) return 0;
    const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
    return s.clip ? s.clip->LocalTime(stateTime_) : 0;
}

void Animator::OnEnable() {
    // Each time it becomes live it starts over from the defaults, as a pooled object must.
    Rebind();
}

void Animator::OnDisable() {
    // It leaves its last pose on the transform, as when it posed every Update.
    SettlePose();
}

void Animator::SettlePose() {
    if (!poseDue_) return;
    poseDue_ = false;
    if (AnimatorPoses* poses = world().FindService<AnimatorPoses>()) poses->Drop(*this);
    if (controller_ && entered_ && !controller_->states().empty()) ApplyPose();
}

bool Animator::HoldPose() {
    if (poseDue_) return true;
    AnimatorPoses* poses = world().FindService<AnimatorPoses>();
    if (!poses) return false;
    poses->Hold(*this);
    poseDue_ = true;
    return true;
}

void Animator::Update() {
    // No copy of the controller's handle here, every frame for every animator: only Enter calls behaviours,
    // which may swap controllers, and it keeps the one it walks alive itself.
    if (!controller_ || controller_->states().empty()) return;
    if (!entered_) {
        if (!restCaptured_) CaptureRest();
        Enter(controller_->defaultState());
    } else {
        const Time& time = world().time();
        stateTime_ += (unscaledTime ? time.unscaledDeltaTime : time.deltaTime) * speed;
        if (stateTime_ < 0) stateTime_ = 0;
    }
    if (entered_ && !quiet_ && !controller_->transitions().empty()) TakeTransition();
    if (!entered_ || !controller_) return;
    if (poseWhenDrawn && applyToTransform && (poseDue_ || HoldPose())) return;
    ApplyPose();
}

void Animator::Enter(int state) {
    const std::shared_ptr<const AnimatorController> keep = controller_;
    state_ = state;
    stateTime_ = 0;
    entered_ = true;
    quiet_ = false;
    const unsigned entry = ++entries_;
    const auto& behaviours = keep->states()[static_cast<std::size_t>(state)].behaviours;
    for (std::size_t i = 0; i < behaviours.size(); ++i) {
        behaviours[i]->OnStateEnter(*this);
        if (entries_ != entry) return;  // it played another state or rebound
    }
}

bool Animator::TakeTransition() {
    // Nothing of the controller is read after Enter, which may swap it. When every transition that leaves
    // this state waits only on a parameter value, none can be taken until a parameter or the state changes:
    // the animator stays quiet until then (Enter, SetInteger, Rebind), as idle obstacles do all run long.
    bool waitsOnParameters = true;
    for (const AnimatorTransition& t : controller_->transitions()) {
        if (t.from == AnimatorTransition::kAnyState) {
            if (t.to == state_) continue;  // an any-state transition never re-enters its own target
        } else if (t.from != state_) {
            continue;
        }
        if (t.parameter != AnimatorTransition::kNoCondition) {
            const auto p = static_cast<std::size_t>(t.parameter);
            if (p >= parameters_.size() || parameters_[p] != t.value) continue;
        }
        waitsOnParameters = false;
        if (t.afterClipEnd && !ClipFinished()) continue;
        Enter(t.to);
        return true;
    }
    quiet_ = waitsOnParameters;
    return false;
}

bool Animator::ClipFinished() const {
    const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
    // State time is not wrapped for loops, so a looping clip counts as finished from the end of
    // its first pass onwards.
    return !s.clip || s.clip->duration <= 0 || stateTime_ + kSlack >= s.clip->duration;
}

void Animator::CaptureRest() {
    const Transform& t = transform();
    restPosition_ = t.localPosition();
    restScale_ = t.localScale();
    restRotation_ = t.localEulerAngles();
    restCaptured_ = true;
}

void Animator::ApplyPose() {
    const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
    pose_ = s.clip ? s.clip->Sample(stateTime_) : AnimationPose{};
    if (!applyToTransform || !restCaptured_) return;
    Transform& t = transform();
    if (controller_->animatesPosition()) t.SetLocalPosition(restPosition_ + pose_.positionOffset);
    if (controller_->animatesScale()) t.SetLocalScale(restScale_.Scaled(pose_.scale));
    if (controller_->animatesRotation())
        t.SetLocalEulerAngles({restRotation_.x, restRotation_.y, restRotation_.z + pose_.rotationZ});
}

AnimatorPoses::~AnimatorPoses() {
    for (Animator* a : due_)
        if (a) a->poseDue_ = false;
}

void AnimatorPoses::Hold(Animator& animator) {
    animator.poseSlot_ = due_.size();
    due_.push_back(&animator);
}

void AnimatorPoses::Drop(Animator& animator) {
    // The last one takes its slot: in runs that are never drawn the list holds each animator once at most.
    const std::size_t slot = animator.poseSlot_;
    if (slot >= due_.size() || due_[slot] != &animator) return;
    due_[slot] = due_.back();
    due_[slot]->poseSlot_ = slot;
    due_.pop_back();
}

void AnimatorPoses::Settle() {
    // Writing a pose touches only its transform: nothing here adds to the list or takes from it.
    for (Animator* a : due_) {
        a->poseDue_ = false;
        if (a->controller_ && a->entered_ && !a->controller_->states().empty()) a->ApplyPose();
    }
    due_.clear();
}

}  // namespace engine
