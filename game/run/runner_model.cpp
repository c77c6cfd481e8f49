#include "game/run/runner_model.h"

#include <algorithm>
#include <cmath>

#include "game/run/runner_manager.h"
#include "game/run/runner_timings.h"

namespace {

// The tween manager's tolerance for sums of fixed steps.
constexpr double kSlack = 1e-6;
// No box of the stage is wider than this (a block is one unit): boxes starting further back are behind.
constexpr float kWidestHazard = 4;

}  // namespace

// Sizes may be negative, hence the absolute values. A box with center (0, 0.5) and size (1, -2)
// placed at (10, 0) has its corner at (9.5, -0.5), width 1 and height 2.
engine::Rect RunnerModel::Box::At(float x, float y) const {
    const float width = std::abs(size.x);
    const float h = std::abs(size.y);
    return {x + center.x - width / 2, y + center.y - h / 2, width, h};
}

// Looks ahead as if the hero kept running at the present height, changing nothing. Slowing boxes
// are counted up to the first deadly one, and roll boxes are passed over because they act only on
// a sliding hero.
RunnerModel::FreeRun RunnerModel::FreeRunAhead(std::span<const ModelHazard> hazards, float until) const {
    FreeRun out;
    const engine::Rect run = shapes.run.At(bodyX(), height);
    for (std::size_t i = hazardFrom_; i < hazards.size(); ++i) {
        const ModelHazard& h = hazards[i];
        if (h.box.x > until + 1) break;
        if (h.box.xMax() <= run.x || h.box.y >= run.yMax() || h.box.yMax() <= run.y) continue;
        const std::uint64_t bit = i < 64 ? (std::uint64_t{1} << i) : 0;
        const bool already = bit != 0 && (touchingRun_ & bit) && run.Overlaps(h.box);
        if (already) continue;  // met before: the physics does not tell it again
        if (h.kind == ModelHazard::Kind::Slowing) {
            ++out.slowing;
        } else if (h.kind != ModelHazard::Kind::Roll) {
            out.deadly = true;
            // The gap is measured from the hero's front edge: with that edge at 10.5 and a box
            // starting at 14 it is 3.5. An overlap gives 0, not a negative distance.
            out.distance = std::max(0.0f, h.box.x - run.xMax());
            break;
        }
    }
    return out;
}

// The start index and the touch bits are positions in the list, so they mean nothing for a new
// one. hazardFrom_ otherwise only moves forward.
void RunnerModel::SetHazards() {
    hazardFrom_ = 0;
    touchingRun_ = touchingDash_ = 0;
}

void RunnerModel::SyncAtRest(RunnerState runState, float runnerPos, float bodyHeight, bool runOn, bool dashOn) {
    state = runState;
    pos = runnerPos;
    height = bodyHeight;
    runShape = runOn;
    dashShape = dashOn;
    // Any move in progress is dropped without its follow-up, so the given state should be one that
    // needs no further phase.
    tween_ = Move{};
}

float RunnerModel::HalfWidth() {
    if (screen.width != halfOf_) {
        halfOf_ = screen.width;
        half_ = std::floor(screen.width / 2);
    }
    return half_;
}

void RunnerModel::ReadTouch(const ModelTouch& touch) {
    const float half = HalfWidth();
    if (!touch.down) {
        EndSlide();
        return;
    }
    const engine::Vector2 p = touch.position;
    if (touch.began) {
        if (p.y > RunnerManager::kTopQuarter * screen.height) return;  // the pause corner is not modelled
        if (p.x < half) {
            canDelayJump = true;
            TryJump();
        } else {
            TrySlide();
        }
        return;
    }
    if (p.y > RunnerManager::kHeldIgnored * screen.height || p.x < half) return;
    TrySlide();
}

bool RunnerModel::TouchOnLeft() { return touch_ && touch_->down && touch_->position.x < HalfWidth(); }

void RunnerModel::UpdateState(RunnerState value) {
    if (!IsFinal()) state = value;
}

void RunnerModel::Start(Next next, float to, float duration, float delay, engine::Ease ease) {
    tween_ = Move{};
    tween_.active = true;
    tween_.fromPass = inPass_;
    tween_.to = to;
    tween_.duration = duration;
    tween_.delay = delay;
    tween_.ease = ease;
    tween_.next = next;
}

inline void RunnerModel::AdvanceMove(float deltaTime) {
    Move& m = tween_;
    if (!m.active || m.fromPass) return;
    m.elapsed += deltaTime;
    const double t = m.elapsed - m.delay;
    if (t + kSlack < 0) return;
    if (!m.begun) {
        m.from = height;
        m.begun = true;
    }
    const double duration = m.duration;
    if (duration > 0) {
        // Not one whole loop done yet: (t + kSlack) / duration < 1, which for a positive duration holds
        // exactly when the sum is below it (a quotient of a smaller double rounds below 1), without dividing.
        if (t + kSlack < duration) {
            const float linear = static_cast<float>(std::clamp(t / duration, 0.0, 1.0));
            const float eased = engine::Evaluate(m.ease, linear);
            height = static_cast<float>(eased == 1 ? m.to : m.from + (m.to - m.from) * eased);
            return;
        }
    }
    height = m.to;
    const Next next = m.next;
    m.active = false;
    Completed(next);
}

void RunnerModel::Completed(Next next) {
    const RunnerTimings t{speed_};
    switch (next) {
        case Next::JumpRise:
            if (state == RunnerState::HighJump) {
                UpdateState(RunnerState::HighJump);
                HighJump();
            } else {
                highDelay = t.highDelayWindow();
                Start(Next::JumpFall, 0, t.jumpTime() * 0.9f, t.airTime(), engine::Ease::InSine);
            }
            break;
        case Next::HighRise:
            Start(Next::HighFall, 0, t.highFallTime(), t.highTime(), engine::Ease::InSine);
            break;
        case Next::RollRise:
            Start(Next::RollFall, 0, t.rollTime(), t.rollAirTime(), engine::Ease::InSine);
            break;
        case Next::RollFall:
            // The run shape returns before Landing, which may start a jump at once.
            runShape = true;
            SwitchDashOff();
            Landing();
            break;
        case Next::JumpFall:
        case Next::HighFall:
            Landing();
            break;
        case Next::Drop:
        case Next::None:
            break;
    }
}

void RunnerModel::TryJump() {
    if (state == RunnerState::Jump) {
        // As in RunnerManager, a tap during the rise only marks the state, and the JumpRise case
        // of Completed acts on it.
        UpdateState(RunnerState::HighJump);
        if (highDelay > 0) HighJump();
        return;
    }
    if (state != RunnerState::Run) return;
    canDelayJump = false;
    highDelay = 0;
    UpdateState(RunnerState::Jump);
    Start(Next::JumpRise, RunnerMoves::kJumpHeight, RunnerTimings{speed_}.jumpTime() * 0.9f, 0, engine::Ease::Linear);
}

void RunnerModel::HighJump() {
    const RunnerTimings t{speed_};
    canDelayJump = false;
    tween_.active = false;
    Start(Next::HighRise, RunnerMoves::kHighJumpHeight, t.highJumpTime(), t.airTime(), engine::Ease::Linear);
}

void RunnerModel::Landing() {
    UpdateState(RunnerState::Run);
    if (!canDelayJump) return;
    canDelayJump = false;
    if (TouchOnLeft()) TryJump();
}

void RunnerModel::TrySlide() {
    if (state != RunnerState::Run) return;
    UpdateState(RunnerState::Dash);
    tween_.active = false;
    runShape = false;
    touchingRun_ = 0;  // a shape switched off forgets what it touched
    dashShape = true;
}

void RunnerModel::EndSlide() {
    if (state != RunnerState::Dash) return;
    UpdateState(RunnerState::Run);
    tween_.active = false;
    runShape = true;
    SwitchDashOff();
}

// The bits are cleared with the shape, so the next slide meets afresh even a box this one had
// touched.
void RunnerModel::SwitchDashOff() {
    dashShape = false;
    touchingDash_ = 0;
}

void RunnerModel::Roll() {
    if (state != RunnerState::Dash) return;
    UpdateState(RunnerState::Roll);
    Start(Next::RollRise, RunnerMoves::kRollHeight, RunnerTimings{speed_}.rollTime(), 0, engine::Ease::OutSine);
}

inline RunnerModel::Contacts RunnerModel::Meet(std::span<const ModelHazard> hazards) {
    Contacts met;
    const float x = bodyX();
    // The shapes' extents along x first (as Box::At takes them): most frames of a plan need no more.
    const float runWidth = std::abs(shapes.run.size.x);
    const float dashWidth = std::abs(shapes.dash.size.x);
    const float runX = x + shapes.run.center.x - runWidth / 2;
    const float dashX = x + shapes.dash.center.x - dashWidth / 2;
    // The boxes come sorted by their left edge. Those well behind, and those ending where neither shape
    // reaches any more, are passed for good (the hero only goes forward); the rest are read from there.
    const float reach = std::max(shapes.run.size.x, shapes.dash.size.x);
    const float behind = std::min(runX, dashX);  // a box ending here or before meets neither shape
    while (hazardFrom_ < hazards.size() && (hazards[hazardFrom_].box.x + kWidestHazard < x - reach ||
                                           hazards[hazardFrom_].box.xMax() <= behind))
        ++hazardFrom_;
    // A box starting where no live shape ends meets nothing, nor does any after it: most frames of a plan.
    float ahead = behind;
    if (runShape) ahead = std::max(ahead, runX + runWidth);
    if (dashShape) ahead = std::max(ahead, dashX + dashWidth);
    // The list may be shorter than the one the model last read (a probe with none): nothing to meet then.
    if (hazardFrom_ >= hazards.size() || hazards[hazardFrom_].box.x >= ahead || (!runShape && !dashShape)) {
        touchingRun_ = touchingDash_ = 0;
        return met;
    }
    const engine::Rect run = shapes.run.At(x, height);
    const engine::Rect dash = shapes.dash.At(x, height);
    // As the physics does, each live shape meets a box once per overlap; a shape switched on inside a box
    // meets it anew.
    std::uint64_t touchingRun = 0;
    std::uint64_t touchingDash = 0;
    for (std::size_t i = hazardFrom_; i < hazards.size(); ++i) {
        const ModelHazard& h = hazards[i];
        if (h.box.x >= ahead) break;
        if (h.box.xMax() <= behind) continue;
        const std::uint64_t bit = i < 64 ? (std::uint64_t{1} << i) : 0;
        bool entered = false;
        if (runShape && run.Overlaps(h.box)) {
            touchingRun |= bit;
            entered |= bit == 0 || !(touchingRun_ & bit);
        }
        if (dashShape && dash.Overlaps(h.box)) {
            touchingDash |= bit;
            entered |= bit == 0 || !(touchingDash_ & bit);
        }
        if (!entered) continue;
        switch (h.kind) {
            case ModelHazard::Kind::Deadly:
            case ModelHazard::Kind::Hole: met.deadly = true; break;
            case ModelHazard::Kind::Slowing: ++met.slowing; break;
            case ModelHazard::Kind::Roll: Roll(); break;
        }
    }
    touchingRun_ = touchingRun;
    touchingDash_ = touchingDash;
    return met;
}

RunnerModel::Contacts RunnerModel::Step(float deltaTime, float speed, const ModelTouch& touch, bool acceptTouches,
                                        std::span<const ModelHazard> hazards) {
    Contacts met;
    speed_ = speed;
    // Not copied: the caller has just written it field by field, and reading it back wider than it was
    // written waits for those stores to reach the cache, every step.
    touch_ = &touch;
    if (!IsFinal()) {
        pos += deltaTime * speed;
        highDelay -= deltaTime;
        // A finger up only ends a slide: most frames of a plan have none and no slide to end.
        if (acceptTouches && (touch.down || state == RunnerState::Dash)) ReadTouch(touch);
        met = Meet(hazards);
    }
    inPass_ = true;
    AdvanceMove(deltaTime);
    inPass_ = false;
    if (tween_.active) tween_.fromPass = false;
    touch_ = nullptr;
    return met;
}
