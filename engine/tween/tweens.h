// Builders for the common tweens: transform moves, scales, rotations and jumps, value tweens over a getter
// and a setter (colour fades, fills and volumes are made of these), and delayed calls.
//
//   TweenLocalMoveY(body, 1.1f, 0.27f).SetEase(Ease::Linear).OnComplete([this] { Fall(); });
//   KillTweens(body);
//
// Every builder starts the tween in the current world's TweenManager (added by AddMotionServices) and
// returns its handle; options default to an OutQuad ease, no delay, one loop, scaled time.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_manager.h"

namespace engine {

// The current world's tween manager.
TweenManager& Tweens();

// Transform tweens; the transform's object is the target.
TweenHandle TweenMove(Transform& transform, Vector3 worldPosition, float duration);
TweenHandle TweenLocalMove(Transform& transform, Vector3 target, float duration);
TweenHandle TweenLocalMoveX(Transform& transform, float x, float duration);
TweenHandle TweenLocalMoveY(Transform& transform, float y, float duration);
// A local move by an offset from wherever the transform is when the tween begins.
TweenHandle TweenMoveBy(Transform& transform, Vector3 offset, float duration);
TweenHandle TweenScale(Transform& transform, Vector3 target, float duration);
TweenHandle TweenRotate(Transform& transform, Vector3 target, float duration);
// Arcs of height `power` (negative dips) to a world position, `jumps` of them, within `duration`.
TweenHandle TweenJump(Transform& transform, Vector3 worldPosition, float power, int jumps, float duration);

// Value tweens; `target` is the object the accessors belong to (the tween dies with it), or empty.
TweenHandle TweenFloat(ObjectHandle target, std::function<float()> getter, std::function<void(float)> setter,
                       float to, float duration);
TweenHandle TweenFloat(ObjectHandle target, float from, float to, float duration, std::function<void(float)> setter);
TweenHandle TweenInt(ObjectHandle target, std::function<std::int64_t()> getter,
                     std::function<void(std::int64_t)> setter, std::int64_t to, float duration);
TweenHandle TweenInt(ObjectHandle target, std::int64_t from, std::int64_t to, float duration,
                     std::function<void(std::int64_t)> setter);
TweenHandle TweenColor(ObjectHandle target, std::function<Color()> getter, std::function<void(Color)> setter,
                       Color to, float duration);

// Runs `callback` after `delay` seconds (scaled unless SetUnscaled); ends silently if `target` dies first.
TweenHandle DelayedCall(float delay, std::function<void()> callback, ObjectHandle target = {});

// Every tween on the object; with complete, they jump to their ends and run their callbacks.
void KillTweens(const GameObject& target, bool complete = false);
void KillTweens(const Transform& target, bool complete = false);

}  // namespace engine
