// The daily run's ghost: another player's run of the day replayed from its track beside the hero, as a
// translucent copy of the character with the player's name over it. It has no collider, so it touches
// nothing; it is built whole before the run, so it allocates nothing while the run goes on.
//
// From the run's start (the flow's `isPlaying`) it counts logic frames of scaled time (a pause stops it),
// stands where the track says (its distance from the run's start, its body height), poses as the track's
// state, hides while far from the hero, and fades out with a small puff when the track ends.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/run/ghost_track.h"

namespace engine {
class Animator;
class Camera;
class Canvas;
class RectTransform;
class SpriteRenderer;
class Text;
}  // namespace engine

class GameFlowManager;
class RunnerManager;

class GhostRunner : public engine::Component {
public:
    static constexpr float kAlpha = 0.45f;
    static constexpr float kFadeTime = 0.35f;   // seconds of the end's fade
    static constexpr float kPuffScale = 0.6f;   // the ghost grows by this share while it fades
    static constexpr float kFarOff = 11.0f;     // units ahead of or behind the hero beyond which it is hidden
    static constexpr float kDepth = 0.2f;       // a little behind the hero's plane
    static constexpr float kNameHeight = 1.15f; // the name's foot above the body's feet

    // ---- scene references
    GhostTrack track;
    RunnerManager* runner = nullptr;
    GameFlowManager* flow = nullptr;
    engine::GameObject* model = nullptr;             // the character copy, moved and faded
    engine::Animator* animator = nullptr;            // its animator, driven from the track's states
    std::vector<engine::SpriteRenderer*> pictures;   // tinted translucent
    engine::RectTransform* nameTag = nullptr;        // the name, on a screen canvas, kept over the ghost
    engine::Text* nameLabel = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::Camera* camera = nullptr;                // the view the name is placed in

    // Frames of the run played so far (fractions between logic frames of a slowed clock).
    double frame() const { return frame_; }
    bool isShown() const { return shown_; }
    bool isEnded() const { return ended_; }
    // Where the ghost stands at `frame` of the run: in the space the runner moves in (the stage's).
    engine::Vector3 PlaceAt(double frame) const;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Pose(RunnerState state);
    void Show(bool value);
    void Tint(float alpha);
    void PlaceName();

    double frame_ = 0;
    bool running_ = false;
    bool shown_ = false;
    bool ended_ = false;
    float fade_ = 0;  // seconds into the end's fade
    RunnerState posed_ = RunnerState::Run;
};
