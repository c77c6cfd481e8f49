// Plays an AnimatorController on its object: integer parameters, the current state and its clip's pose.
//
// Each Update advances the current state's time by the frame time (scaled unless unscaledTime) times
// `speed`, then takes at most one transition whose condition holds, any-state transitions first. The first
// Update enters the default state. Entering a state runs its behaviours. The pose of the current clip is
// written onto the object's transform, relative to the rest pose taken when the animator first ran, for the
// channels that some state of the controller animates; alpha is left for the renderer to read.
// Becoming live again (after the object or the component was switched off) rebinds: parameters return to
// their defaults and the default state is entered anew, so pooled objects start clean.
// With `poseWhenDrawn` (and an AnimatorPoses service in the world) the pose is written when the frame is
// drawn rather than every Update: for looks nothing but the picture reads (no collider beneath them, no
// game code asking where they are), such as pickups bobbing all along the stage.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    float speed = 1;            // playback rate of the state's time
    bool unscaledTime = false;  // runs while the game is paused (pause panels)
    bool applyToTransform = true;
    // The pose reaches the transform only when the frame is drawn (AnimatorPoses::Settle); the state, its
    // time and the transitions still step every Update, so what is drawn is what every-frame posing shows.
    bool poseWhenDrawn = false;

    void SetController(std::shared_ptr<const AnimatorController> controller);  // and rebinds
    const AnimatorController* controller() const { return controller_.get(); }

    // Unknown names are logged and ignored (GetInteger answers 0).
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Enters the named state now, at its start, and runs its behaviours.
    void Play(std::string_view stateName);
    // Parameters to their defaults, the transform back to its rest pose, the default state on the next Update.
    void Rebind();

    // The state the renderer shows; empty before the first Update or without a controller.
    const std::string& currentStateName() const;
    int currentState() const { return entered_ ? state_ : -1; }
    bool IsInState(std::string_view name) const { return currentStateName() == name && entered_; }
    float stateTime() const { return stateTime_; }  // seconds of state time since the state was entered
    // State time over clip length: passes 1 when a clip has played once (and keeps growing while it loops).
    float normalizedTime() const;
    // The current clip's local time (wrapped for looping clips): the frame to show.
    float clipTime() const;
    // The pose last written; with poseWhenDrawn, as of the last time the frame was drawn.
    const AnimationPose& pose() const { return pose_; }

    // Writes a pose held back for drawing (poseWhenDrawn) now.
    void SettlePose();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Enter(int state);
    bool TakeTransition();
    bool ClipFinished() const;
    void CaptureRest();
    void ApplyPose();
    bool HoldPose();

    // What every Update reads comes first, next to the public settings: some two hundred animators step
    // every frame, and each cache line more is one more miss for each.
    std::shared_ptr<const AnimatorController> controller_;
    int state_ = 0;
    float stateTime_ = 0;
    bool entered_ = false;
    bool quiet_ = false;          // no transition of this state can be taken until a parameter changes
    bool poseDue_ = false;        // a pose held back for drawing
    bool restCaptured_ = false;
    std::vector<int> parameters_;
    unsigned entries_ = 0;  // counts state entries, so a behaviour's Play stops the rest of the old state's
    AnimationPose pose_;
    Vector3 restPosition_{};
    Vector3 restScale_ = Vector3::One();
    Vector3 restRotation_{};
    std::size_t poseSlot_ = 0;    // its place in the AnimatorPoses list
    friend class AnimatorPoses;
};

// The animators whose poses wait for the frame to be drawn (Animator::poseWhenDrawn). The drawing asks
// Settle first, so the picture is the one every-frame posing draws; a frame that is not drawn (headless
// runs, frames skipped) costs those animators only their clocks.
class AnimatorPoses : public WorldService {
public:
    explicit AnimatorPoses(std::size_t reserve = 1024) { due_.reserve(reserve); }
    ~AnimatorPoses() override;

    // Writes every held pose onto its transform.
    void Settle();
    std::size_t dueCount() const { return due_.size(); }

private:
    friend class Animator;
    void Hold(Animator& animator);
    void Drop(Animator& animator);

    std::vector<Animator*> due_;  // each at its poseSlot_; one that settles early leaves its slot to the last
};

}  // namespace engine
