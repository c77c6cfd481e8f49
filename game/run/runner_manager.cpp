/*
 * Advances the hero by speed times frame time, then feeds touch 0 to the jump and slide entry
 * points, which act according to runState. A vertical move is a chain of tweens on runnerRoot: the
 * completion of a rise starts the fall, and the completion of a fall runs the landing, which
 * returns to Run and may replay a stored tap. Stage contacts arrive separately through
 * OnTriggerEnter and are handed to a Detect component. Die and Holed break the chain by killing
 * the tweens and entering a final state, after which Update and UpdateState do nothing.
 */
#include "game/run/runner_manager.h"

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "engine/res/resource_registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/audio/audio_manager.h"
#include "game/progression/flag_manager.h"
#include "game/progression/item_release_manager.h"
#include "game/run/detect.h"
#include "game/run/game_flow_manager.h"
#include "game/ui/loading_manager.h"

RunnerTimings RunnerManager::timings() const { return RunnerTimings{GameFlowManager::speed}; }

// Reads the saved character before building the model path and before CheckNextCharacter, since
// both depend on character_. Without saved preferences the starting character is kept.
void RunnerManager::Awake() {
    engine::World& w = world();
    if (const auto* prefs = engine::FindPlayerPrefs()) character_ = prefs->GetInt(kCharacterKey, kStartingCharacter);
    const std::string model = "Character/" + std::to_string(character_) + "/Character";
    engine::GameObject* made = nullptr;
    if (auto* resources = w.FindService<engine::ResourceRegistry>(); resources && runnerRoot)
        made = resources->Instantiate(model, &runnerRoot->gameObject());
    if (!made) {
        engine::Log::Error("the character model " + model + " is missing");
    } else {
        made->transform().SetLocalPosition({});
        made->transform().SetLocalScale(engine::Vector3::One());
        made->transform().SetLocalEulerAngles({});
        // The animator is looked for on the model's first child, not on its root. If the model has
        // no child, runnerAnime is not set here, which is why its users test it for null.
        if (!made->children().empty()) runnerAnime = made->children().front()->GetComponent<engine::Animator>();
    }
    CheckNextCharacter();
}

void RunnerManager::Start() { engine::SetActive(deadUI, canDie); }

void RunnerManager::Update() {
    if (IsFinal()) return;
    const float dt = world().time().deltaTime;
    const float s = GameFlowManager::speed;
    // At speed 5 a frame of 0.02 s adds 0.1 to pos. The position is rebuilt from pos, so moving
    // the transform elsewhere lasts until the next update.
    pos += dt * s;
    transform().SetLocalPosition({pos, 0, 0});
    if (runnerAnime) runnerAnime->speed = RunnerTimings{s}.animatorSpeed();
    highDelay -= dt;

    const GameFlowManager& flow = GameFlowManager::Instance();
    // While touches are not read, EndSlide is not called from here either, so a slide under way
    // stays in Dash.
    if (flow.isPlaying && !flow.isDelayTouch) ReadTouches();
}

void RunnerManager::ReadTouches() {
    const engine::Input* input = world().FindService<engine::Input>();
    if (!input) return;
    const engine::Screen screen = engine::Screen::Of(world());
    const float width = static_cast<float>(screen.width);
    const float height = static_cast<float>(screen.height);
    // Integer division drops the odd pixel: a width of 1281 gives 640. TouchZeroOnLeft divides the
    // same way, so both agree on which side a finger is.
    const float half = static_cast<float>(screen.width / 2);

    if (input->touchCount() == 0) {
        // Runs on every touch-free frame, not just on release; outside Dash it merely switches off
        // the slide effect and its sound.
        EndSlide();
        if (isJumpOn && jumpImage) jumpImage->color = offColor;
        if (isSlideOn && slideImage) slideImage->color = offColor;
        isJumpOn = isSlideOn = false;
        return;
    }
    const engine::Touch& touch = input->GetTouch(0);
    const engine::Vector2 p = touch.position;
    if (touch.phase == engine::TouchPhase::Began) {
        // On a 1280 by 720 screen, a touch beginning above y 540 is consumed here, and it pauses
        // when x is also beyond 1088.
        if (p.y > kTopQuarter * height) {
            if (p.x > kPauseCorner * width) GameFlowManager::Instance().PauseGame();
            return;
        }
        if (p.x < half || input->GetKeyDown(engine::Key::Z)) {
            // Set before TryJump because a jump that starts clears it. If the hero cannot jump
            // now, the flag survives until FastJumpCheck.
            canDelayJump = true;
            TryJump();
            LightIndicators(true, false);
        } else {
            TrySlide();
            LightIndicators(false, true);
        }
        return;
    }
    // A held finger: on the right half it resumes the slide after a landing.
    if (p.y > kHeldIgnored * height || p.x < half) return;
    TrySlide();
}

void RunnerManager::LightIndicators(bool jump, bool slide) {
    if (jumpImage) jumpImage->color = jump ? onColor : offColor;
    if (slideImage) slideImage->color = slide ? onColor : offColor;
    isJumpOn = jump;
    isSlideOn = slide;
}

bool RunnerManager::TouchZeroOnLeft() const {
    // Looks at the side alone, not at height or phase, so a finger still held from an earlier tap
    // counts.
    const engine::Input* input = world().FindService<engine::Input>();
    if (!input || input->touchCount() == 0) return false;
    return input->GetTouch(0).position.x < static_cast<float>(engine::Screen::Of(world()).width / 2);
}

void RunnerManager::UpdateState(RunnerState value) {
    if (IsFinal()) return;
    runState = value;
}

void RunnerManager::SetAction(int value) {
    if (runnerAnime) runnerAnime->SetInteger("action", value);
}

// ---- jumps

void RunnerManager::TryJump() {
    // A second tap in mid-jump. During the rise highDelay is not positive, so only the state
    // changes and the rise's completion starts the high jump. During the window opened by JumpFall
    // it starts at once. Later in the fall the state changes but the body keeps falling, and
    // canDelayJump stays set for the landing.
    if (runState == RunnerState::Jump) {
        UpdateState(RunnerState::HighJump);
        if (highDelay > 0) HighJump();
        return;
    }
    if (runState != RunnerState::Run || !runnerRoot) return;
    canDelayJump = false;
    highDelay = 0;
    SetAction(2);
    UpdateState(RunnerState::Jump);
    engine::SetActive(runEffect, false);
    engine::SetActive(jumpEffect, true);
    AudioManager::PlaySE("Jump");
    engine::TweenLocalMoveY(*runnerRoot, RunnerMoves::kJumpHeight, jumpTime() * 0.9f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] {
            if (runState == RunnerState::HighJump) {
                UpdateState(RunnerState::HighJump);
                HighJump();
            } else {
                JumpFall();
            }
        });
}

void RunnerManager::JumpFall() {
    // Timings are taken when a phase starts, so a speed change in mid-air affects the next phase,
    // not the tween already running.
    const RunnerTimings t = timings();
    highDelay = t.highDelayWindow();
    engine::SetActive(landEffect, false);
    engine::TweenLocalMoveY(*runnerRoot, 0, t.jumpTime() * 0.9f)
        .SetEase(engine::Ease::InSine)
        .SetDelay(t.airTime())
        .OnComplete([this] { Landing(); });
}

void RunnerManager::HighJump() {
    if (!runnerRoot) return;
    const RunnerTimings t = timings();
    canDelayJump = false;
    SetAction(3);
    // When the tap came after the rise, the fall tween is still pending or running. It must go, or
    // it would pull the body down and call Landing during the high jump.
    engine::KillTweens(*runnerRoot);
    engine::TweenLocalMoveY(*runnerRoot, RunnerMoves::kHighJumpHeight, t.highJumpTime())
        .SetEase(engine::Ease::Linear)
        .SetDelay(t.airTime())
        .OnComplete([this] { HighJumpFall(); });
    AudioManager::PlaySE("HighJump");
    engine::SetActive(jumpEffect, false);
    engine::SetActive(highJumpEffect, true);
}

void RunnerManager::HighJumpFall() {
    const RunnerTimings t = timings();
    engine::SetActive(landEffect, false);
    engine::TweenLocalMoveY(*runnerRoot, 0, t.highFallTime())
        .SetEase(engine::Ease::InSine)
        .SetDelay(t.highTime())
        .OnComplete([this] { Landing(); });
}

void RunnerManager::Landing() {
    SetAction(0);
    // Must come before FastJumpCheck, because TryJump starts a new jump from Run alone.
    UpdateState(RunnerState::Run);
    engine::SetActive(runEffect, true);
    engine::SetActive(landEffect, true);
    FastJumpCheck();
}

void RunnerManager::FastJumpCheck() {
    // Both effects go off before the replay, since TryJump switches jumpEffect on again.
    engine::SetActive(jumpEffect, false);
    engine::SetActive(highJumpEffect, false);
    if (!canDelayJump) return;
    // Cleared whether or not the jump is replayed: if the finger has left the left half by now,
    // the stored tap is dropped.
    canDelayJump = false;
    if (TouchZeroOnLeft()) TryJump();
}

// ---- slide and roll

void RunnerManager::TrySlide() {
    // Held touches call this every frame, so the state test keeps the sound and effects from
    // restarting. It also refuses a slide in the air; a finger held on the right gets its slide on
    // a later frame, once Landing has restored Run.
    if (runState != RunnerState::Run) return;
    SetAction(1);
    UpdateState(RunnerState::Dash);
    if (runnerRoot) engine::KillTweens(*runnerRoot);
    engine::SetActive(runCollider, false);
    engine::SetActive(dashCollider, true);
    AudioManager::PlaySE("Slide", true);
    engine::SetActive(runEffect, false);
    engine::SetActive(slideEffect, true);
}

void RunnerManager::EndSlide() {
    // A roll has already left Dash, so lifting the finger during it does not swap the colliders
    // back; RollLanding does that.
    if (runState == RunnerState::Dash) {
        SetAction(0);
        UpdateState(RunnerState::Run);
        if (runnerRoot) engine::KillTweens(*runnerRoot);
        engine::SetActive(runCollider, true);
        engine::SetActive(dashCollider, false);
        engine::SetActive(runEffect, true);
    }
    engine::SetActive(slideEffect, false);
    AudioManager::StopLoopSE("Slide");
}

void RunnerManager::Roll() {
    // Possible out of a slide only. The dash collider stays on through the whole roll.
    if (runState != RunnerState::Dash || !runnerRoot) return;
    SetAction(4);
    UpdateState(RunnerState::Roll);
    engine::TweenLocalMoveY(*runnerRoot, RunnerMoves::kRollHeight, rollTime())
        .SetEase(engine::Ease::OutSine)
        .OnComplete([this] { RollFall(); });
    AudioManager::PlaySE("Roll");
    AudioManager::StopLoopSE("Slide");
    engine::SetActive(slideEffect, false);
}

void RunnerManager::RollFall() {
    const RunnerTimings t = timings();
    engine::SetActive(landEffect, false);
    engine::TweenLocalMoveY(*runnerRoot, 0, t.rollTime())
        .SetEase(engine::Ease::InSine)
        .SetDelay(t.rollAirTime())
        .OnComplete([this] { RollLanding(); });
}

void RunnerManager::RollLanding() {
    // The standing shape returns before Landing, which may start a new jump immediately.
    engine::SetActive(runCollider, true);
    engine::SetActive(dashCollider, false);
    Landing();
}

// ---- the end of the run

void RunnerManager::Die() {
    if (IsFinal()) return;
    // The final state is set first, so a later UpdateState cannot bring the hero back to Run.
    runState = RunnerState::Die;
    if (runnerRoot) {
        engine::KillTweens(*runnerRoot);
        // The drop time grows with height: from 2 units up it takes 0.5 s, from the ground none.
        engine::TweenLocalMoveY(*runnerRoot, 0, runnerRoot->localPosition().y * 0.25f).SetEase(engine::Ease::InSine);
    }
    if (runnerAnime) runnerAnime->SetInteger("die", 1);
    Stopped();
    AudioManager::PlaySE("Die");
    engine::SetActive(dieEffect, true);
}

void RunnerManager::Holed() {
    if (IsFinal()) return;
    runState = RunnerState::Fall;
    if (runnerRoot) {
        engine::KillTweens(*runnerRoot);
        // From ground level the body ends at height -4, passing kFallEffectDepth on the way, which
        // releases WatchFall. The routine reads runnerRoot unchecked, so it is started only inside
        // this test.
        engine::TweenMoveBy(*runnerRoot, engine::Vector3{0.4f, -4, 0}, 1.5f);
        StartRoutine(WatchFall());
    }
    if (runnerAnime) runnerAnime->SetInteger("die", 2);
    Stopped();
    AudioManager::PlaySE("Fall");
}

engine::Routine RunnerManager::WatchFall() {
    co_await engine::WaitUntil([this] { return runnerRoot->localPosition().y < kFallEffectDepth; });
    engine::SetActive(fallEffect, true);
}

void RunnerManager::Stopped() {
    GameFlowManager& flow = GameFlowManager::Instance();
    flow.Stop();
    flow.PrepareResult();
    AudioManager::StopAllLoopSE();  // the slide loop and the music end with the run
    AudioManager::StopBGM();
    engine::SetActive(runEffect, false);
    engine::SetActive(slideEffect, false);
}

void RunnerManager::OnTriggerEnter(engine::Collider& other) {
    // The trigger boxes are flat (x and y); objects parked off the stage's plane (pools park their first
    // object at z = 100) are not on the stage and are not met.
    const float depth = other.transform().position().z - (runnerRoot ? runnerRoot->position().z : 0);
    if (depth > kStageDepth || depth < -kStageDepth) return;
    // The collider may sit on a child of the object that carries Detect. Contacts without one are
    // ignored.
    if (Detect* detect = other.GetComponentInParent<Detect>()) detect->Detected();
}

// ---- developer setting and character choice

void RunnerManager::ToggleCanDie() {
    canDie = !canDie;
    // Counts switches in both directions: two toggles restore canDie but leave the count 2 higher,
    // so the change stays visible.
    ++canDieSwitches;
    engine::SetActive(deadUI, canDie);
}

int RunnerManager::NextCharacter() const {
    return ItemReleaseManager::Instance().NextOwned(ReleaseItemType::Character, character_, FlagManager::Character);
}

void RunnerManager::CheckNextCharacter() {
    const std::optional<int> next = NextCharacter();
    // Getting the current character back means there is nothing to switch to, so the button is
    // hidden.
    if (!next || *next == character_) {
        engine::SetActive(characterButton, false);
        return;
    }
    engine::SetActive(characterButton, true);
    if (characterButtonImage) characterButtonImage->sprite = "Sprites/" + std::to_string(*next) + "/ButtonIcon";
}

void RunnerManager::GoNextCharacter() {
    const int next = NextCharacter();
    if (next == character_) return;
    engine::Prefs& prefs = engine::PlayerPrefs();
    // character_ itself is left alone: the choice is stored and saved before loading begins, and
    // Awake reads it from the preferences.
    prefs.SetInt(kCharacterKey, next);
    prefs.Save();
    LoadingManager::Instance().Go();
}
