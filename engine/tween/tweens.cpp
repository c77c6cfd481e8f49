/*
 * Turns each call into a TweenSetup and hands it to a TweenManager, returning the handle from
 * Start. Transform builders use the world that owns the object, while value tweens and delayed
 * calls, which get only a handle, use the current world. If there is no manager to start on, an
 * error is logged and an empty handle is returned. Nothing is written during the call itself;
 * values change from the manager's next pass on.
 */
#include "engine/tween/tweens.h"

#include <utility>

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {
namespace {

TweenManager* ManagerOf(World& world) {
    TweenManager* m = world.FindService<TweenManager>();
    if (!m) Log::Error("tween not started: the world has no TweenManager");
    return m;
}

TweenManager* CurrentManager() {
    if (!World::HasCurrent()) {
        Log::Error("tween not started: there is no world");
        return nullptr;
    }
    return ManagerOf(World::Current());
}

TweenHandle StartOn(TweenManager* manager, TweenSetup&& setup) {
    return manager ? manager->Start(std::move(setup)) : TweenHandle{};
}

// Leaves ease, delay and loops at their defaults; the returned handle can still change them before
// the first step.
TweenHandle TransformTween(Transform& transform, TweenProperty property, TweenValue to, float duration,
                           bool relative = false) {
    TweenSetup s;
    s.relative = relative;
    s.property = property;
    s.target = transform.gameObject().handle();
    s.to = to;
    s.duration = duration;
    return StartOn(ManagerOf(transform.gameObject().world()), std::move(s));
}

TweenValue Value(Vector3 v) { return {v.x, v.y, v.z, 0}; }
// Scalars and single axes go into component 0, where the manager reads them.
TweenValue Value(double v) { return {v, 0, 0, 0}; }

}  // namespace

// Returns a reference, so unlike the builders it cannot answer with an empty result: call it only
// while a current world with a TweenManager exists.
TweenManager& Tweens() { return World::Current().Get<TweenManager>(); }

TweenHandle TweenMove(Transform& transform, Vector3 worldPosition, float duration) {
    return TransformTween(transform, TweenProperty::Position, Value(worldPosition), duration);
}

TweenHandle TweenLocalMove(Transform& transform, Vector3 target, float duration) {
    return TransformTween(transform, TweenProperty::LocalPosition, Value(target), duration);
}

TweenHandle TweenLocalMoveX(Transform& transform, float x, float duration) {
    return TransformTween(transform, TweenProperty::LocalPositionX, Value(x), duration);
}

TweenHandle TweenLocalMoveY(Transform& transform, float y, float duration) {
    return TransformTween(transform, TweenProperty::LocalPositionY, Value(y), duration);
}

TweenHandle TweenMoveBy(Transform& transform, Vector3 offset, float duration) {
    // The offset is added once, when the tween begins, so loops do not pile up: three Restart
    // loops with an offset of 2 end 2 away from the start, not 6.
    return TransformTween(transform, TweenProperty::LocalPosition, Value(offset), duration, true);
}

TweenHandle TweenScale(Transform& transform, Vector3 target, float duration) {
    return TransformTween(transform, TweenProperty::LocalScale, Value(target), duration);
}

TweenHandle TweenRotate(Transform& transform, Vector3 target, float duration) {
    // Angles are blended component by component, with no search for the shorter way round: from
    // 350 to 10 degrees the halfway point is 180.
    return TransformTween(transform, TweenProperty::LocalRotation, Value(target), duration);
}

TweenHandle TweenJump(Transform& transform, Vector3 worldPosition, float power, int jumps, float duration) {
    TweenSetup s;
    s.property = TweenProperty::Jump;
    s.target = transform.gameObject().handle();
    s.to = Value(worldPosition);
    s.duration = duration;
    s.jumpPower = power;
    // Counts below 1 are played as one arc.
    s.jumpCount = jumps;
    return StartOn(ManagerOf(transform.gameObject().world()), std::move(s));
}

TweenHandle TweenFloat(ObjectHandle target, std::function<float()> getter, std::function<void(float)> setter,
                       float to, float duration) {
    TweenSetup s;
    s.property = TweenProperty::Float;
    s.target = target;
    s.to = Value(to);
    s.duration = duration;
    // Read once, when the tween begins, not at each step; changes made by other code while it runs
    // are overwritten by the next step.
    s.getFloat = std::move(getter);
    s.setFloat = std::move(setter);
    return StartOn(CurrentManager(), std::move(s));
}

TweenHandle TweenFloat(ObjectHandle target, float from, float to, float duration, std::function<void(float)> setter) {
    TweenSetup s;
    s.property = TweenProperty::Float;
    s.target = target;
    s.from = Value(from);
    // Makes the manager skip the getter, which stays empty here. The setter is not called with
    // `from` at once, so during a delay the driven value keeps whatever it had.
    s.hasFrom = true;
    s.to = Value(to);
    s.duration = duration;
    s.setFloat = std::move(setter);
    return StartOn(CurrentManager(), std::move(s));
}

TweenHandle TweenInt(ObjectHandle target, std::function<std::int64_t()> getter,
                     std::function<void(std::int64_t)> setter, std::int64_t to, float duration) {
    TweenSetup s;
    s.property = TweenProperty::Int;
    s.target = target;
    // Goes through a double, which holds whole numbers exactly up to 2^53 in magnitude.
    s.to = Value(static_cast<double>(to));
    s.duration = duration;
    s.getInt = std::move(getter);
    s.setInt = std::move(setter);
    return StartOn(CurrentManager(), std::move(s));
}

TweenHandle TweenInt(ObjectHandle target, std::int64_t from, std::int64_t to, float duration,
                     std::function<void(std::int64_t)> setter) {
    TweenSetup s;
    s.property = TweenProperty::Int;
    s.target = target;
    s.from = Value(static_cast<double>(from));
    s.hasFrom = true;
    s.to = Value(static_cast<double>(to));
    s.duration = duration;
    s.setInt = std::move(setter);
    return StartOn(CurrentManager(), std::move(s));
}

TweenHandle TweenColor(ObjectHandle target, std::function<Color()> getter, std::function<void(Color)> setter,
                       Color to, float duration) {
    TweenSetup s;
    s.property = TweenProperty::Color;
    s.target = target;
    // Alpha is blended like the other channels, so a pure fade should pass the current r, g and b
    // with a new alpha.
    s.to = {to.r, to.g, to.b, to.a};
    s.duration = duration;
    s.getColor = std::move(getter);
    s.setColor = std::move(setter);
    return StartOn(CurrentManager(), std::move(s));
}

TweenHandle DelayedCall(float delay, std::function<void()> callback, ObjectHandle target) {
    TweenSetup s;
    // With its duration left at 0, the tween finishes in the first step that uses up the delay:
    // 0.5 s takes 30 default steps at time scale 1. A delay of 0 still waits for a manager pass
    // rather than calling back from here. Zero duration finishes before loops are looked at, so
    // SetLoops does not make the call repeat.
    s.property = TweenProperty::Call;
    s.target = target;
    s.delay = delay;
    s.onComplete = std::move(callback);
    return StartOn(CurrentManager(), std::move(s));
}

void KillTweens(const GameObject& target, bool complete) {
    // Looks in the object's own world, and a missing manager is no error here, as there is then
    // nothing to end.
    if (TweenManager* m = target.world().FindService<TweenManager>()) m->Kill(target.handle(), complete);
}

void KillTweens(const Transform& target, bool complete) { KillTweens(target.gameObject(), complete); }

}  // namespace engine
