#include "game/run/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "game/run/detect.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"
#include "game/stage/stage_manager.h"

namespace {

// How far a simulation steps, 2.5 seconds at 60 frames a second. It also sizes the snapshot
// buffers in Search.
constexpr int kHorizonFrames = 150;
// Counted within one Search call, not over the whole recursion: six kinds with up to three picks
// each make 18.
constexpr int kRecursionTries = 18;
constexpr int kFineWindow = 24;  // frames
constexpr float kPassMargin = 0.45f;  // a slide is held until the sliding shape has cleared the box

// Where the bot puts its finger: the middle of each half, at mid height.
engine::Vector2 FingerAt(bool left, const RunnerModel::Screen& screen) {
    return {left ? screen.width * 0.25f : screen.width * 0.75f, screen.height * 0.5f};
}

// A fixed array whose slots stay unset until written. The search reads only what it wrote, and setting its
// large buffers on every call (they are reached thousands of times a run) cost as much as the search.
template <class T, std::size_t N>
class Scratch {
    // Slots are copied as plain data and may be dropped unset, so T can have neither copy logic
    // nor a destructor that has to run.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    // The empty body is deliberate: with a defaulted constructor, Scratch{} would zero the whole
    // buffer first.
    Scratch() {}
    T& operator[](std::size_t i) { return slots_[i].value; }
    const T& operator[](std::size_t i) const { return slots_[i].value; }
    static constexpr std::size_t size() { return N; }

private:
    union Slot {
        // A T with default member values, such as Candidate, would delete the union's implicit
        // constructor, so an empty one is spelled out.
        Slot() {}
        T value;
    };
    std::array<Slot, N> slots_;
};

struct Candidate {
    AutoplayBot::Plan plan;
    AutoplayBot::Outcome outcome;
    int kind = 0;   // 0 tap, 1 slide, 2..4 double tap, 5 hold through landing
    // The frame in which the try's own first press begins; select measures its windows in it.
    std::int64_t k = 0;
};

}  // namespace

// Refuses a press when the plan is full and leaves the plan unchanged. It does not sort, so
// callers must add presses in time order.
bool AutoplayBot::Plan::Add(Press p) {
    if (count >= kMaxPresses) return false;
    presses[static_cast<std::size_t>(count++)] = p;
    return true;
}

// Both ends of a press count as touched, and the second value is true in the first frame alone. A
// press from 10 to 11 begins at 10, is held at 11 and is gone at 12.
ModelTouch AutoplayBot::Plan::TouchAt(std::int64_t frame, const RunnerModel::Screen& screen) const {
    for (int i = 0; i < count; ++i) {
        const Press& p = presses[static_cast<std::size_t>(i)];
        if (frame < p.begin || frame > p.end) continue;
        return {true, frame == p.begin, FingerAt(p.left, screen)};
    }
    return {};
}

AutoplayBot::AutoplayBot(engine::World& world) : world_(world) {}

// Plays the plan on copies of the model and speed until a deadly contact, the end of the known
// ground, a free run or maxFrames. When no deadly contact is found, deadlyFrame keeps its initial
// value.
AutoplayBot::Outcome AutoplayBot::Simulate(RunnerModel m, const Plan& plan, std::int64_t frame, SpeedPlan speed,
                                           float deltaTime, std::span<const ModelHazard> hazards, float knownUntil,
                                           int maxFrames) {
    Outcome out;
    int next = 0;  // the first press not yet over: presses are in time order
    std::array<engine::Vector2, Plan::kMaxPresses> fingers{};
    for (int p = 0; p < plan.count; ++p)
        fingers[static_cast<std::size_t>(p)] = FingerAt(plan.presses[static_cast<std::size_t>(p)].left, m.screen);
    for (int i = 0; i < maxFrames; ++i) {
        // The run ends once the body is more than one unit past knownUntil, since the hazard list
        // says nothing about what comes there.
        if (m.bodyX() - 1 > knownUntil) break;
        const std::int64_t f = frame + i;
        while (next < plan.count && plan.presses[static_cast<std::size_t>(next)].end < f) ++next;
        // Both conditions are needed: a press still to come or a hero in mid-move can change what
        // he hits, so those frames are stepped one by one.
        if (next >= plan.count && m.runningFreely()) {
            // Nothing more is pressed and the hero runs on the ground: the rest is the first box in his way.
            const RunnerModel::FreeRun ahead = m.FreeRunAhead(hazards, knownUntil);
            out.slowing += ahead.slowing;
            // The distance becomes whole frames at this frame's speed: 6.5 units at 0.2 a frame
            // puts the contact 32 frames on. That frame may lie beyond maxFrames, which callers
            // have to allow for.
            const float step = speed.At(f) * deltaTime;
            if (ahead.deadly && step > 0)
                out.deadlyFrame = f + static_cast<std::int64_t>(std::max(0.0f, std::floor(ahead.distance / step)));
            break;
        }
        ModelTouch touch;
        if (next < plan.count) {
            const Press& p = plan.presses[static_cast<std::size_t>(next)];
            if (f >= p.begin) touch = {true, f == p.begin, fingers[static_cast<std::size_t>(next)]};
        }
        const RunnerModel::Contacts met = m.Step(deltaTime, speed.At(f), touch, true, hazards);
        out.slowing += met.slowing;
        // Each contact multiplies the speed again, down to the floor. Once changeFrame is reached,
        // the new value already builds on the changed speed, so the pending change is cleared; one
        // still ahead is kept.
        for (int n = 0; n < met.slowing; ++n) {
            // A slowing obstacle lowers the speed until the next level-up.
            speed.now = std::max(Detect::kSlowFloor, speed.At(f) * Detect::kSlowFactor);
            if (speed.changeFrame >= 0 && f >= speed.changeFrame) speed.changeFrame = -1;
        }
        if (met.deadly) {
            out.deadlyFrame = f;
            break;
        }
    }
    return out;
}

// Returns the current plan if it survives, else the best try found, else none. The result may
// still end in a deadly contact, just later than the current plan does, so a caller that needs
// survival must simulate it again.
std::optional<AutoplayBot::Plan> AutoplayBot::Search(const RunnerModel& model, const Plan& current,
                                                     std::int64_t frame, SpeedPlan speed, float deltaTime,
                                                     std::span<const ModelHazard> hazards, float knownUntil,
                                                     int depth) {
    const Outcome base = Simulate(model, current, frame, speed, deltaTime, hazards, knownUntil, kHorizonFrames);
    if (base.safe()) return current;
    const std::int64_t threat = base.deadlyFrame;
    const float step = speed.now * deltaTime;
    // Without forward movement there is no slide length to work out, and the division by step
    // below would fail.
    if (step <= 0) return std::nullopt;

    // Variants of what is already under way: keep it, or let the finger go now.
    std::array<Plan, 2> bases{current, current};
    int baseCount = 1;
    if (current.count > 0) {
        Press& last = bases[1].presses[static_cast<std::size_t>(current.count - 1)];
        // A press can be cut short if it began before this frame and ends after it. One from 90 to
        // 120 seen at frame 100 then ends at 100, and a new press can begin at 101.
        if (last.end > frame && last.begin < frame) {
            last.end = frame;
            baseCount = 2;
        }
    }
    const int riseFrames = static_cast<int>(std::ceil(RunnerTimings{speed.now}.jumpTime() * 0.9f / deltaTime));
    // Offsets of the second tap from the first. The first tap covers k and k + 1, so 2 is the
    // earliest that does not overlap it. With a jumpTime of 0.4 at 60 frames a second, riseFrames
    // is 22 and the others are 23 and 25.
    const std::array<int, 3> secondTaps{2, riseFrames + 1, riseFrames + 3};

    // The slide must outlast the box that the base run meets.
    float threatEnd = model.bodyX();
    {
        // The probe runs without hazards, just to find where the body is in the threat frame.
        RunnerModel probe = model;
        for (std::int64_t f = frame; f <= threat; ++f)
            probe.Step(deltaTime, speed.At(f), current.TouchAt(f, model.screen), true, {});
        // Boxes within half a unit of the body there count, and the farthest right edge wins, so a
        // slide also outlasts overlapping boxes. Roll and Slowing boxes do not lengthen it.
        for (const ModelHazard& h : hazards)
            if (h.kind != ModelHazard::Kind::Roll && h.kind != ModelHazard::Kind::Slowing &&
                h.box.x <= probe.bodyX() + 0.5f && h.box.xMax() >= probe.bodyX() - 0.5f)
                threatEnd = std::max(threatEnd, h.box.xMax());
    }

    // Both passes of generate append here, and consider drops tries beyond the 512th.
    Scratch<Candidate, 512> found;
    int foundCount = 0;
    // Until a try's own press begins it plays exactly as its base: each try starts from the base's state in
    // the frame its press begins instead of from now.
    struct Snapshot {
        RunnerModel model;
        SpeedPlan speed;
    };
    std::array<Scratch<Snapshot, kHorizonFrames + 1>, 2> snapshots;
    std::array<std::int64_t, 2> snapshotCount{0, 0};
    for (int b = 0; b < baseCount; ++b) {
        RunnerModel m = model;
        SpeedPlan v = speed;
        const Plan& plan = bases[static_cast<std::size_t>(b)];
        auto& shots = snapshots[static_cast<std::size_t>(b)];
        std::int64_t n = 0;
        for (std::int64_t f = frame; f <= threat && n <= kHorizonFrames; ++f, ++n) {
            // Stored before the step, so entry n is the state at the start of frame + n, before
            // that frame's touch.
            shots[static_cast<std::size_t>(n)] = {m, v};
            const RunnerModel::Contacts met = m.Step(deltaTime, v.At(f), plan.TouchAt(f, model.screen), true, hazards);
            for (int i = 0; i < met.slowing; ++i) {
                v.now = std::max(Detect::kSlowFloor, v.At(f) * Detect::kSlowFactor);
                if (v.changeFrame >= 0 && f >= v.changeFrame) v.changeFrame = -1;
            }
            if (met.deadly) {
                // The break skips the loop's own increment, and the snapshot taken in the deadly
                // frame is still a valid start.
                ++n;
                break;
            }
        }
        snapshotCount[static_cast<std::size_t>(b)] = n;
    }
    // Set by generate before its calls to consider, which picks the matching snapshots by it.
    int currentBase = 0;
    auto consider = [&](const Plan& plan, int kind, std::int64_t k) {
        if (foundCount >= static_cast<int>(found.size())) return;
        Candidate& c = found[static_cast<std::size_t>(foundCount++)];
        c.plan = plan;
        c.kind = kind;
        c.k = k;
        // The offset into the snapshots: at frame 1000 a try with k 1012 starts from entry 12. A k
        // past the horizon or past the base's own deadly contact has no entry and is simulated
        // from now.
        const std::int64_t at = k - frame;
        const auto& shots = snapshots[static_cast<std::size_t>(currentBase)];
        if (at >= 0 && at < snapshotCount[static_cast<std::size_t>(currentBase)]) {
            const Snapshot& from = shots[static_cast<std::size_t>(at)];
            c.outcome = Simulate(from.model, plan, k, from.speed, deltaTime, hazards, knownUntil, kHorizonFrames);
        } else {
            c.outcome = Simulate(model, plan, frame, speed, deltaTime, hazards, knownUntil, kHorizonFrames);
        }
    };

    // When the hero is in the air: the frame he lands if nothing more is pressed.
    std::int64_t landing = -1;
    // On the ground landing stays -1, which is never above k, so no held-through-landing tries are
    // made.
    if (model.moving()) {
        RunnerModel probe = model;
        std::int64_t land = frame;
        for (int i = 0; i < kHorizonFrames && probe.moving(); ++i, ++land)
            probe.Step(deltaTime, speed.At(frame + i), current.TouchAt(frame + i, model.screen), true, {});
        landing = land;
    }

    // Taps and slides first; double taps (high jumps) and a finger held through a landing only when
    // neither clears the way.
    auto generate = [&](bool advanced) {
        for (int b = 0; b < baseCount; ++b) {
            currentBase = b;
            const Plan& start = bases[static_cast<std::size_t>(b)];
            // A press's end frame still belongs to it, so the next one starts a frame later and
            // the finger is lifted in between.
            const std::int64_t earliest =
                start.count > 0 ? std::max(frame, start.presses[static_cast<std::size_t>(start.count - 1)].end + 1) : frame;
            // Every start frame when the threat is near; every other one when it is far (there is room then).
            const std::int64_t stride = threat - earliest > kFineWindow ? 2 : 1;
            // With earliest at 100, a threat at 130 gives starts 100, 102, 104 and so on, while a
            // threat at 120 gives each frame. The threat frame itself is included.
            for (std::int64_t k = earliest; k <= threat; k += stride) {
                Plan tap = start;
                // A plan with no room for a tap has none for a slide or a held press either, so
                // the start is skipped whole.
                if (!tap.Add({k, k + 1, true})) continue;
                if (!advanced) {
                    consider(tap, 0, k);
                    const float bodyAtK = model.bodyX() + static_cast<float>(k - frame) * step;
                    // Frames until the body is kPassMargin past the box, plus one. With threatEnd
                    // 12, the body at 10 and a step of 0.2, 2.45 / 0.2 rounds up to 13, so the
                    // slide is held for 14 frames.
                    const auto hold = static_cast<std::int64_t>(std::ceil((threatEnd + kPassMargin - bodyAtK) / step)) + 1;
                    Plan slide = start;
                    if (slide.Add({k, k + std::max<std::int64_t>(hold, 2), false})) consider(slide, 1, k);
                    continue;
                }
                for (std::size_t m = 0; m < secondTaps.size(); ++m) {
                    Plan twice = tap;
                    if (twice.Add({k + secondTaps[m], k + secondTaps[m] + 1, true}))
                        consider(twice, 2 + static_cast<int>(m), k);
                }
                Plan held = start;
                // The finger goes down while the hero is still in the air and stays until one
                // frame after he lands.
                if (landing > k && held.Add({k, landing + 1, true})) consider(held, 5, k);
            }
        }
    };

    // The safe try with the most room either side: the middle of the longest run of safe start frames.
    auto select = [&]() {
        int bestIndex = -1;
        int bestRun = 0;
        // Each surviving try is taken as the start of a window, which grows while the next try of
        // the same kind also survives.
        for (int i = 0; i < foundCount;) {
            if (!found[static_cast<std::size_t>(i)].outcome.safe()) {
                ++i;
                continue;
            }
            int j = i;
            while (j + 1 < foundCount) {
                bool sameRun = false;
                // Tries of different kinds are interleaved, so the next of this kind has to be
                // looked for. Two frames of reach bridges the coarse stride; an unsafe next try
                // closes the window.
                for (int n = j + 1; n < foundCount && found[static_cast<std::size_t>(n)].k <= found[static_cast<std::size_t>(j)].k + 2; ++n) {
                    const Candidate& next = found[static_cast<std::size_t>(n)];
                    if (next.kind == found[static_cast<std::size_t>(i)].kind && next.k > found[static_cast<std::size_t>(j)].k) {
                        sameRun = next.outcome.safe();
                        if (sameRun) j = n;
                        break;
                    }
                }
                if (!sameRun) break;
            }
            // The length is in frames, not tries, so windows sampled at different strides compare
            // fairly: starts 100, 102, 104 and 106 make 7.
            const int run = static_cast<int>(found[static_cast<std::size_t>(j)].k - found[static_cast<std::size_t>(i)].k) + 1;
            const int slowing = found[static_cast<std::size_t>(i)].outcome.slowing;
            // Between windows of equal length, the one whose first try meets fewer slowing
            // obstacles than the best so far wins.
            const bool better = run > bestRun || (bestIndex >= 0 && run == bestRun &&
                                                  slowing < found[static_cast<std::size_t>(bestIndex)].outcome.slowing);
            if (better) {
                bestRun = run;
                const std::int64_t middle = found[static_cast<std::size_t>(i)].k + (run - 1) / 2;
                bestIndex = i;
                // Other kinds lie between i and j, hence the kind test. For starts 100 to 106 in
                // steps of 2 the middle is 103; 102 and 104 are equally near, and the strict
                // comparison keeps 102.
                for (int n = i; n <= j; ++n) {
                    const Candidate& c = found[static_cast<std::size_t>(n)];
                    const Candidate& best = found[static_cast<std::size_t>(bestIndex)];
                    if (c.kind == found[static_cast<std::size_t>(i)].kind && c.outcome.safe() &&
                        std::abs(c.k - middle) < std::abs(best.k - middle))
                        bestIndex = n;
                }
            }
            // Moves on by one, not past j, because windows of other kinds may start inside this
            // one. A later start in the same window gives a shorter length and cannot win.
            ++i;
        }
        return bestIndex;
    };
    generate(false);
    int bestIndex = select();
    if (bestIndex < 0) {
        generate(true);
        bestIndex = select();
    }
    if (bestIndex >= 0) return found[static_cast<std::size_t>(bestIndex)].plan;

    // Nothing clears the whole view at once: for each kind of try that gets past the first threat, go on
    // from the middle of its window (then its ends) and look for what the next threat needs.
    if (depth > 1) {
        int tries = 0;
        for (int kind = 0; kind <= 5 && tries < kRecursionTries; ++kind) {
            int first = -1, last = -1, count = 0;
            for (int i = 0; i < foundCount; ++i) {
                const Candidate& c = found[static_cast<std::size_t>(i)];
                // No try survives at this point, so deadlyFrame is set in each, and those that get
                // past the first threat are the ones worth extending.
                if (c.kind != kind || c.outcome.deadlyFrame <= threat) continue;
                if (first < 0) first = i;
                last = i;
                ++count;
            }
            if (count == 0) continue;
            int middle = first;
            for (int i = first, seen = 0; i <= last; ++i) {
                const Candidate& c = found[static_cast<std::size_t>(i)];
                if (c.kind != kind || c.outcome.deadlyFrame <= threat) continue;
                // The middle is by count among the matching tries: of 5, the third is taken.
                if (seen++ == count / 2) {
                    middle = i;
                    break;
                }
            }
            for (const int pick : {middle, first, last}) {
                ++tries;
                const Candidate& c = found[static_cast<std::size_t>(pick)];
                // The deeper search starts from the same frame and model but with the try's
                // presses fixed, so new presses come after them.
                if (auto deeper = Search(model, c.plan, frame, speed, deltaTime, hazards, knownUntil, depth - 1)) {
                    // Search may hand back a plan that merely lasts longer, so the plan is
                    // accepted here only after a simulation shows it survives.
                    if (Simulate(model, *deeper, frame, speed, deltaTime, hazards, knownUntil, kHorizonFrames).safe())
                        return deeper;
                }
                // A window of one try would repeat the same search three times.
                if (first == last) break;
            }
        }
    }
    // Still nothing: the try that lasts longest.
    int longest = -1;
    for (int i = 0; i < foundCount; ++i)
        if (longest < 0 || found[static_cast<std::size_t>(i)].outcome.deadlyFrame > found[static_cast<std::size_t>(longest)].outcome.deadlyFrame)
            longest = i;
    // A try that lasts no longer than the current plan is not worth switching to; the caller then
    // gets none and keeps what it has.
    if (longest >= 0 && found[static_cast<std::size_t>(longest)].outcome.deadlyFrame > threat)
        return found[static_cast<std::size_t>(longest)].plan;
    return std::nullopt;
}

void AutoplayBot::SyncModel() {
    const RunnerManager& runner = RunnerManager::Instance();
    const float bodyHeight = runner.runnerRoot ? runner.runnerRoot->localPosition().y : 0;
    const bool runOn = runner.runCollider && runner.runCollider->activeSelf();
    const bool dashOn = runner.dashCollider && runner.dashCollider->activeSelf();
    const bool atRest = bodyHeight == 0 && (runner.runState == RunnerState::Run || runner.runState == RunnerState::Dash);
    if (!modelReady_ || model_.state != runner.runState || model_.height != bodyHeight) {
        if (modelReady_ && !atRest) ++desyncs_;
        if (atRest || !modelReady_) model_.SyncAtRest(runner.runState, runner.pos, bodyHeight, runOn, dashOn);
        model_.state = runner.runState;
        model_.height = bodyHeight;
    }
    model_.pos = runner.pos;
    model_.highDelay = runner.highDelay;
    model_.canDelayJump = runner.canDelayJump;
    model_.runShape = runOn;
    model_.dashShape = dashOn;
    modelReady_ = true;
}

AutoplayBot::SpeedPlan AutoplayBot::ReadSpeed(std::int64_t frame) const {
    const GameFlowManager& flow = GameFlowManager::Instance();
    SpeedPlan plan;
    plan.now = plan.next = GameFlowManager::speed;
    const LevelPattern* level = flow.currentLevel();
    const int next = flow.levelIndex + 1;
    if (level && next < static_cast<int>(flow.levels.size())) {
        // A zero frame time would divide by zero below, so a sixtieth of a second stands in.
        const float dt = world_.time().deltaTime > 0 ? world_.time().deltaTime : 1.0f / 60;
        // The timer adds this frame's time before it compares, so the level changes in the frame it passes.
        const auto frames = static_cast<std::int64_t>(std::ceil((level->second - flow.currentLevelTime) / dt - 1e-3));
        // With 0.5 seconds left at 60 frames a second, frames is 30 and the change falls at frame
        // + 29. The small amount subtracted before rounding up keeps a rounding error from making
        // it 31.
        plan.changeFrame = frame + std::max<std::int64_t>(frames - 1, 0);
        plan.next = flow.hardcodeSpeed + flow.levels[static_cast<std::size_t>(next)].speed * flow.startSpeed;
    }
    return plan;
}

void AutoplayBot::BeginFrame() {
    if (!RunnerManager::Peek() || !GameFlowManager::Peek()) return;
    if (world_.sceneLoadCount() != sceneLoads_) {
        // A new scene is a new run: nothing planned or modelled carries over.
        sceneLoads_ = world_.sceneLoadCount();
        model_ = RunnerModel{};
        plan_ = Plan{};
        lastTouch_ = {};
        lastAccepted_ = modelReady_ = fingerDown_ = false;
        lastNewestBlock_ = -2;
    }
    const std::int64_t frame = world_.time().frameCount;
    const RunnerManager& runner = RunnerManager::Instance();
    const GameFlowManager& flow = GameFlowManager::Instance();
    const engine::Screen screen = engine::Screen::Of(world_);
    model_.screen = {static_cast<float>(screen.width), static_cast<float>(screen.height)};

    if (modelReady_) model_.Step(lastDelta_, GameFlowManager::speed, lastTouch_, lastAccepted_, ahead_.hazards());
    SyncModel();

    bool newView = false;
    if (StageManager::Peek() && StageManager::Instance().blockIndex != lastNewestBlock_) {
        ahead_.Read(model_.bodyX() - 1);
        model_.SetHazards();
        lastNewestBlock_ = ahead_.newestBlock();
        newView = true;
    }

    // Presses already played are dropped.
    const int before = plan_.count;
    Plan kept;
    for (int i = 0; i < plan_.count; ++i)
        if (plan_.presses[static_cast<std::size_t>(i)].end >= frame) kept.Add(plan_.presses[static_cast<std::size_t>(i)]);
    plan_ = kept;

    const bool accepting = flow.isPlaying && !flow.isDelayTouch && !model_.IsFinal() && !runner.isFinalState();
    const float deltaTime = world_.time().deltaTime;
    if (!accepting) {
        // Presses not yet begun wait; a finger down is let go.
        Plan held;
        for (int i = 0; i < plan_.count; ++i)
            if (plan_.presses[static_cast<std::size_t>(i)].begin < frame) held.Add(plan_.presses[static_cast<std::size_t>(i)]);
        plan_ = held;
        if (plan_.count > 0) plan_.presses[static_cast<std::size_t>(plan_.count - 1)].end = frame;
    } else if (newView || plan_.count != before || lastAccepted_ != accepting || model_.IsFinal()) {
        const Outcome now = Simulate(model_, plan_, frame, ReadSpeed(frame), deltaTime, ahead_.hazards(),
                                     ahead_.knownUntil(), kHorizonFrames);
        if (!now.safe()) {
            ++replans_;
            const SpeedPlan speed = ReadSpeed(frame);
            // What is planned still clears what it was planned for: first look for one more press on top of
            // it for what came into view. Only when none clears the view is everything not yet begun
            // planned again (a deep search, many times dearer).
            std::optional<Plan> better;
            Plan underWay;
            for (int i = 0; i < plan_.count; ++i)
                if (plan_.presses[static_cast<std::size_t>(i)].begin < frame) underWay.Add(plan_.presses[static_cast<std::size_t>(i)]);
            if (underWay.count < plan_.count) {
                better = Search(model_, plan_, frame, speed, deltaTime, ahead_.hazards(), ahead_.knownUntil(), 1);
                if (better && !Simulate(model_, *better, frame, speed, deltaTime, ahead_.hazards(), ahead_.knownUntil(),
                                        kHorizonFrames)
                                   .safe())
                    better.reset();
            }
            if (!better)
                better = Search(model_, underWay, frame, speed, deltaTime, ahead_.hazards(), ahead_.knownUntil(),
                                searchDepth);
            if (better) plan_ = *better;
        }
    }
    Touch(frame);
    lastTouch_ = plan_.TouchAt(frame, model_.screen);
    lastAccepted_ = flow.isPlaying && !flow.isDelayTouch;
    lastDelta_ = deltaTime;
}

// Sends a touch just in the frames where a press begins or ends, always as finger 0. A press whose
// begin frame has passed is not started late.
void AutoplayBot::Touch(std::int64_t frame) {
    engine::Input* input = world_.FindService<engine::Input>();
    if (!input) return;
    for (int i = 0; i < plan_.count; ++i) {
        const Press& p = plan_.presses[static_cast<std::size_t>(i)];
        const engine::Vector2 at = FingerAt(p.left, model_.screen);
        if (p.begin == frame) {
            input->BeginTouch(0, at);
            fingerDown_ = true;
        }
        // fingerDown_ keeps an end from being sent without a begin, for instance after a new scene
        // has cleared it.
        if (p.end == frame && fingerDown_) {
            input->EndTouch(0, at);
            fingerDown_ = false;
        }
    }
}
