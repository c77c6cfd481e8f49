/*
 * Advances a frame clock in LateUpdate and turns the track's sample at that frame into position,
 * pose and name placement. An update either waits for the flow to start, follows the track, or
 * fades the copy out after the last frame. The flags for having started and ended are never reset,
 * so one instance replays one run.
 */
#include "game/run/ghost_runner.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"
#include "game/run/runner_timings.h"

engine::Vector3 GhostRunner::PlaceAt(double frame) const {
    const GhostSample sample = track.At(frame);
    // Without a runner the start counts as 0.
    const float start = runner ? runner->startpos : 0;
    return {start + sample.distance + RunnerMoves::kBodyOffsetX, sample.height, kDepth};
}

void GhostRunner::Start() {
    Tint(kAlpha);
    Show(false);
}

void GhostRunner::LateUpdate() {
    if (!model || track.empty()) return;
    engine::World& w = world();
    if (!running_) {
        if (!flow || !flow->isPlaying) return;
        // The run starts after a frame's logic (its frame 0, distance 0): this is the frame after it.
        running_ = true;
        frame_ = 1;
    } else {
        frame_ += w.time().timeScale;  // a logic frame of scaled time: a pause stops the ghost, a slow clock slows it
    }

    if (ended_) {
        if (!shown_) return;
        fade_ += w.time().deltaTime;
        // Halfway, at 0.175 s, t is 0.5, giving alpha 0.225 and scale 1.3; the clamp keeps alpha
        // from going negative.
        const float t = std::min(fade_ / kFadeTime, 1.0f);
        Tint(kAlpha * (1 - t));
        model->transform().SetLocalScale(engine::Vector3::One() * (1 + kPuffScale * t));
        if (t >= 1) Show(false);
        return;
    }
    const GhostSample sample = track.At(frame_);
    model->transform().SetLocalPosition(PlaceAt(frame_));
    // Tested before the distance check, so shown_ still holds the previous update's value: a ghost
    // that was hidden then skips the fade.
    if (frame_ >= static_cast<double>(track.EndFrame())) {
        ended_ = true;
        Pose(sample.state);
        if (nameTag) nameTag->gameObject().SetActive(false);
        return;
    }
    // Carries the same body offset as PlaceAt, so the two x values compare directly.
    const float hero = runner ? runner->pos + RunnerMoves::kBodyOffsetX : 0;
    const bool near = std::fabs(model->transform().localPosition().x - hero) <= kFarOff;
    Show(near);
    if (!near) return;
    Pose(sample.state);
    PlaceName();
}

void GhostRunner::Pose(RunnerState state) {
    // posed_ begins as Run, so an opening Run sample sends nothing to the animator.
    if (state == posed_ || !animator) return;
    posed_ = state;
    switch (state) {
        case RunnerState::Run: animator->SetInteger("action", 0); break;
        case RunnerState::Dash: animator->SetInteger("action", 1); break;
        case RunnerState::Jump: animator->SetInteger("action", 2); break;
        case RunnerState::HighJump: animator->SetInteger("action", 3); break;
        case RunnerState::Roll: animator->SetInteger("action", 4); break;
        case RunnerState::Die: animator->SetInteger("die", 1); break;
        case RunnerState::Fall: animator->SetInteger("die", 2); break;
    }
}

void GhostRunner::Show(bool value) {
    // Checks the model as well as the flag: at Start shown_ is already false, yet an active model
    // must still be switched off.
    if (shown_ == value && model && model->activeSelf() == value) return;
    shown_ = value;
    engine::SetActive(model, value);
    if (nameTag) nameTag->gameObject().SetActive(value && !ended_);
}

void GhostRunner::Tint(float alpha) {
    for (engine::SpriteRenderer* picture : pictures) picture->color.a = alpha;
}

void GhostRunner::PlaceName() {
    if (!nameTag || !canvas || !camera) return;
    const engine::Screen screen = engine::Screen::Of(world());
    const engine::Vector3 feet = model->transform().position();
    const engine::Vector2 at = camera->WorldToScreenPoint({feet.x, feet.y + kNameHeight, feet.z},
                                                          {static_cast<float>(screen.width), static_cast<float>(screen.height)});
    // Converts pixels to canvas units: pixel 600 at scale 2 becomes 300.
    const float scale = canvas->scaleFactor();
    nameTag->anchoredPosition = {at.x / scale, at.y / scale};
}
