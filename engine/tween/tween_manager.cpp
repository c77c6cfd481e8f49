/*
 * Runs tweens as pooled records. Start fills a slot and appends it to the start order; LateFrame
 * walks that order and passes each running record to Advance, which begins, applies or finishes
 * it. Setters, getters and callbacks may start or end tweens midway, so ending has two stages: End
 * marks the record and queues its slot, and Reclaim clears it for reuse once depth_ is back to
 * zero. Since slots are reused, order entries and handles are matched by slot and id together.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Shared by all managers and incremented before use, so the first id is 1 and 0 stays free for
// empty handles and cleared records.
std::atomic<std::uint64_t> gLastTweenId{0};

// Sums of fixed steps land a hair off whole durations; this keeps a 0.5 s tween at exactly 30 frames.
constexpr double kSlack = 1e-6;

// Returns b itself at t == 1, because a + (b - a) can round away from it: with a = 1e16 and b = 1
// the sum gives 0.
double LerpComponent(double a, double b, float t) { return t == 1 ? b : a + (b - a) * t; }

Vector3 LerpVector(const TweenValue& a, const TweenValue& b, float t) {
    return {static_cast<float>(LerpComponent(a[0], b[0], t)), static_cast<float>(LerpComponent(a[1], b[1], t)),
            static_cast<float>(LerpComponent(a[2], b[2], t))};
}

TweenValue FromVector(Vector3 v) { return {v.x, v.y, v.z, 0}; }

}  // namespace

TweenManager::TweenManager(World& world, std::size_t reserve) : world_(world) {
    records_.reserve(reserve);
    freeSlots_.reserve(reserve);
    endedSlots_.reserve(reserve);
    // Room for twice the tweens: entries of ended ones stay until the next sweep, while their
    // slots may already be in use again.
    order_.reserve(reserve * 2);
    for (std::size_t i = 0; i < reserve; ++i) {
        auto record = std::make_unique<Record>();
        record->slot = static_cast<std::uint32_t>(i);
        records_.push_back(std::move(record));
    }
    // Filled from the top down, so that taking from the back hands out slot 0 first.
    for (std::size_t i = reserve; i > 0; --i) freeSlots_.push_back(static_cast<std::uint32_t>(i - 1));
}

TweenManager::~TweenManager() = default;

TweenHandle TweenManager::Start(TweenSetup setup) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(records_.size());
        auto record = std::make_unique<Record>();
        record->slot = slot;
        records_.push_back(std::move(record));
        // Both lists can now hold every slot, so ending and reclaiming tweens later need no
        // allocation.
        freeSlots_.reserve(records_.size());
        endedSlots_.reserve(records_.size());
    }
    Record& r = *records_[slot];
    r.setup = std::move(setup);
    // Advance treats a count that is not positive as endless, so 0 becomes a single run.
    if (r.setup.loops == 0) r.setup.loops = 1;
    r.id = ++gLastTweenId;
    r.state = State::Running;
    r.begun = false;
    r.elapsed = 0;
    order_.push_back({slot, r.id});
    return TweenHandle(slot, r.id);
}

// Cleared records carry id 0, so that id must be refused here or an empty handle would match one.
// An ended record is still found until it is reclaimed, which is why callers also check its state.
TweenManager::Record* TweenManager::Find(std::uint32_t slot, std::uint64_t id) {
    if (slot >= records_.size() || id == 0) return nullptr;
    Record* r = records_[slot].get();
    return r->id == id ? r : nullptr;
}

const TweenManager::Record* TweenManager::Find(std::uint32_t slot, std::uint64_t id) const {
    return const_cast<TweenManager*>(this)->Find(slot, id);
}

void TweenManager::Kill(ObjectHandle target, bool complete) {
    if (target.generation == 0) return;  // the empty handle names no target, not "every untargeted tween"
    ++depth_;
    // In start order, so completion callbacks run in the order the tweens were started.
    const std::size_t count = order_.size();
    // The count is fixed beforehand, so tweens that a completion callback starts on the same
    // target survive this call. The entry is copied because such a start can move the storage of
    // order_.
    for (std::size_t i = 0; i < count; ++i) {
        const OrderEntry e = order_[i];
        Record* r = Find(e.slot, e.id);
        if (!r || r->state != State::Running || !(r->setup.target == target)) continue;
        if (complete) {
            CompleteRecord(*r);
        } else {
            End(*r);
        }
    }
    --depth_;
    Reclaim();
}

void TweenManager::KillOne(Record& r, bool complete) {
    // Holds off Reclaim: a setter that kills its own tween would otherwise have its std::function
    // destroyed while it runs.
    ++depth_;
    if (complete) {
        CompleteRecord(r);
    } else {
        End(r);
    }
    --depth_;
    Reclaim();
}

// No callback runs here, so start order does not matter and the records are walked directly.
// Called from inside a callback, it only marks them; the outermost tween call reclaims them. Their
// order entries wait for the next sweep.
void TweenManager::KillAll() {
    for (auto& r : records_)
        if (r->state == State::Running) End(*r);
    Reclaim();
}

std::size_t TweenManager::activeCount() const {
    std::size_t n = 0;
    for (auto& r : records_) n += r->state == State::Running;
    return n;
}

std::size_t TweenManager::CountOf(ObjectHandle target) const {
    std::size_t n = 0;
    for (auto& r : records_) n += r->state == State::Running && r->setup.target == target;
    return n;
}

void TweenManager::LateFrame() {
    const Time& time = world_.time();
    ++depth_;
    const std::size_t count = order_.size();  // tweens started during the pass take their first step next frame
    for (std::size_t i = 0; i < count; ++i) {
        const OrderEntry e = order_[i];
        Record* r = Find(e.slot, e.id);
        if (!r || r->state != State::Running) continue;
        Advance(*r, r->setup.unscaled ? time.unscaledDeltaTime : time.deltaTime);
    }
    --depth_;
    // Also drops entries left by kills between passes. Tweens started during the pass are still
    // running, so they stay, in order.
    std::erase_if(order_, [this](const OrderEntry& e) {
        const Record* r = Find(e.slot, e.id);
        return !r || r->state != State::Running;
    });
    Reclaim();
}

void TweenManager::Advance(Record& r, float deltaTime) {
    if (!TargetAlive(r)) {
        End(r);
        return;
    }
    r.elapsed += deltaTime;
    // Time beyond the delay counts towards the motion: with 0.75 s elapsed and a delay of 0.5 s, t
    // is 0.25.
    const double t = r.elapsed - r.setup.delay;
    if (t + kSlack < 0) return;
    if (!r.begun) {
        Begin(r);
        // Begin may call a getter, and that code can kill this tween.
        if (r.state != State::Running) return;
    }
    const double duration = r.setup.duration;
    if (duration <= 0) {
        Finish(r);
        return;
    }
    // Progress comes from the total time, so loops do not drift. With a duration of 0.5 and t =
    // 0.6, one loop is done and linear is 0.2, or 0.8 on the way back of a Yoyo. The slack can
    // count a loop slightly early, making the remainder a tiny negative, hence the clamp.
    const double loopsDone = std::floor((t + kSlack) / duration);
    if (r.setup.loops > 0 && loopsDone >= r.setup.loops) {
        Finish(r);
        return;
    }
    float linear = static_cast<float>(std::clamp((t - loopsDone * duration) / duration, 0.0, 1.0));
    if (r.setup.loopType == LoopType::Yoyo && std::fmod(loopsDone, 2.0) == 1.0) linear = 1 - linear;
    Apply(r, Evaluate(r.setup.ease, linear), linear);
}

void TweenManager::Begin(Record& r) {
    r.start = r.setup.hasFrom ? r.setup.from : ReadCurrent(r);
    r.end = r.setup.to;
    // The offset is resolved once, for all loops: a start of 3 and an offset of 2 fix the end at
    // 5.
    if (r.setup.relative)
        for (std::size_t i = 0; i < r.end.size(); ++i) r.end[i] += r.start[i];
    r.begun = true;
}

TweenValue TweenManager::ReadCurrent(Record& r) {
    const TweenSetup& s = r.setup;
    // Value tweens are answered before a transform is looked up, so they work with an empty
    // target. A missing getter reads as zero, or as a default Color.
    switch (s.property) {
        case TweenProperty::Float:
            return {s.getFloat ? static_cast<double>(s.getFloat()) : 0.0, 0, 0, 0};
        case TweenProperty::Int:
            return {s.getInt ? static_cast<double>(s.getInt()) : 0.0, 0, 0, 0};
        case TweenProperty::Color: {
            const Color c = s.getColor ? s.getColor() : Color{};
            return {c.r, c.g, c.b, c.a};
        }
        case TweenProperty::Call:
            return {};
        default:
            break;
    }
    const Transform* tr = TargetTransform(r);
    if (!tr) return {};
    switch (s.property) {
        case TweenProperty::Position:
        case TweenProperty::Jump: return FromVector(tr->position());
        case TweenProperty::LocalPosition: return FromVector(tr->localPosition());
        case TweenProperty::LocalPositionX: return {tr->localPosition().x, 0, 0, 0};
        // A single axis is kept in component 0, even for y, because Apply reads it from there.
        case TweenProperty::LocalPositionY: return {tr->localPosition().y, 0, 0, 0};
        case TweenProperty::LocalScale: return FromVector(tr->localScale());
        case TweenProperty::LocalRotation: return FromVector(tr->localEulerAngles());
        default: return {};
    }
}

void TweenManager::Apply(Record& r, float eased, float linear) {
    const TweenSetup& s = r.setup;
    switch (s.property) {
        case TweenProperty::Float:
            if (s.setFloat) s.setFloat(static_cast<float>(LerpComponent(r.start[0], r.end[0], eased)));
            return;
        case TweenProperty::Int:
            // Rounds to the nearest whole number instead of cutting off: from 0 to 10 at eased
            // 0.26, the setter gets 3.
            if (s.setInt) s.setInt(std::llround(LerpComponent(r.start[0], r.end[0], eased)));
            return;
        case TweenProperty::Color:
            if (s.setColor) {
                const auto c = [&](std::size_t i) { return static_cast<float>(LerpComponent(r.start[i], r.end[i], eased)); };
                s.setColor(Color{c(0), c(1), c(2), c(3)});
            }
            return;
        case TweenProperty::Call:
            return;
        default:
            break;
    }
    Transform* tr = TargetTransform(r);
    if (!tr) return;
    switch (s.property) {
        case TweenProperty::Position: tr->SetPosition(LerpVector(r.start, r.end, eased)); break;
        case TweenProperty::LocalPosition: tr->SetLocalPosition(LerpVector(r.start, r.end, eased)); break;
        case TweenProperty::LocalPositionX: {
            Vector3 p = tr->localPosition();
            p.x = static_cast<float>(LerpComponent(r.start[0], r.end[0], eased));
            tr->SetLocalPosition(p);
            break;
        }
        case TweenProperty::LocalPositionY: {
            Vector3 p = tr->localPosition();
            p.y = static_cast<float>(LerpComponent(r.start[0], r.end[0], eased));
            tr->SetLocalPosition(p);
            break;
        }
        case TweenProperty::LocalScale: tr->SetLocalScale(LerpVector(r.start, r.end, eased)); break;
        case TweenProperty::LocalRotation: tr->SetLocalEulerAngles(LerpVector(r.start, r.end, eased)); break;
        case TweenProperty::Jump: {
            // Each arc is a parabola in linear time; the travel between the ends follows the ease.
            const int jumps = std::max(1, s.jumpCount);
            const float phase = linear * static_cast<float>(jumps);
            const float f = phase - std::floor(phase);
            Vector3 p = LerpVector(r.start, r.end, eased);
            // 4f(1 - f) peaks at 1 in the middle of an arc and is 0 at both ends. With two jumps,
            // linear 0.25 gives phase 0.5 and the full jumpPower; linear 1 gives phase 2, f = 0
            // and a landing exactly on the end.
            p.y += s.jumpPower * 4 * f * (1 - f);
            tr->SetPosition(p);
            break;
        }
        default: break;
    }
}

void TweenManager::Finish(Record& r) {
    float last = 1;
    // A Yoyo with an even loop count finishes on a backward run, so 2 loops rest at the start
    // value and 3 at the end value. An endless one that is completed goes to its end value.
    if (r.setup.loops > 0 && r.setup.loopType == LoopType::Yoyo && (r.setup.loops - 1) % 2 == 1) last = 0;
    Apply(r, last, last);
    if (r.state != State::Running) return;  // its own setter killed it
    // The callback is taken out and the tween ended before it runs, so a callback that kills or
    // counts its target's tweens no longer meets this one.
    std::function<void()> callback = std::move(r.setup.onComplete);
    End(r);
    if (callback) {
        ++depth_;
        callback();
        --depth_;
    }
}

void TweenManager::CompleteRecord(Record& r) {
    if (!TargetAlive(r)) {
        End(r);
        return;
    }
    // A tween completed during its delay has no start or end yet; a relative one needs its start
    // read to know where to land.
    if (!r.begun) {
        Begin(r);
        if (r.state != State::Running) return;
    }
    Finish(r);
}

void TweenManager::End(Record& r) {
    // Keeps a slot from being queued twice, which would put it on the free list twice and let two
    // tweens share one record.
    if (r.state != State::Running) return;
    r.state = State::Ended;
    endedSlots_.push_back(r.slot);
}

void TweenManager::Reclaim() {
    if (depth_ > 0) return;
    // Clearing a record destroys its callbacks, whose captures may run code that ends more tweens.
    ++depth_;
    while (!endedSlots_.empty()) {
        const std::uint32_t slot = endedSlots_.back();
        // The slot is popped before its record is cleared, since the clearing may queue more
        // slots. It joins the free list only afterwards, so a tween started by a dying capture
        // cannot take a half-cleared record.
        endedSlots_.pop_back();
        Record& r = *records_[slot];
        r.setup = TweenSetup{};
        r.state = State::Free;
        r.id = 0;
        freeSlots_.push_back(slot);
    }
    --depth_;
}

// Generation 0 means no owner, which counts as alive; otherwise the world must still resolve the
// handle.
bool TweenManager::TargetAlive(const Record& r) const {
    return r.setup.target.generation == 0 || world_.Resolve(r.setup.target) != nullptr;
}

Transform* TweenManager::TargetTransform(const Record& r) const {
    GameObject* o = world_.Resolve(r.setup.target);
    return o ? &o->transform() : nullptr;
}

}  // namespace engine
