/*
 * Converts between local and world space by walking the parent chain on each call. Nothing is
 * cached, so a change to a local field shows in the next query, and the cost grows with depth.
 */
#include "engine/core/transform.h"

#include <numbers>

#include "engine/core/game_object.h"

namespace engine {
namespace {

Vector3 RotateZ(Vector3 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // With scale 2, rotation 90 and offset (5, 0), local (1, 0) becomes (2, 0), then about (0, 2),
    // then (5, 2).
    Vector3 p = RotateZ(local.Scaled(localScale), localEulerAngles.z) + localPosition;
    const Transform* up = parent();
    return up ? up->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* up = parent();
    Vector3 inParent = up ? up->InverseTransformPoint(world) : world;
    // Undoes the steps in reverse order: offset, rotation, then scale.
    Vector3 p = RotateZ(inParent - localPosition, -localEulerAngles.z);
    // A zero scale has no inverse; dividing by 1 keeps the result finite.
    auto safe = [](float v) { return v == 0 ? 1.0f : v; };
    return {p.x / safe(localScale.x), p.y / safe(localScale.y), p.z / safe(localScale.z)};
}

Vector3 Transform::position() const {
    const Transform* up = parent();
    // localPosition is already in the parent's space, so this object's own scale and rotation take
    // no part.
    return up ? up->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    const Transform* up = parent();
    localPosition = up ? up->InverseTransformPoint(world) : world;
}

Vector3 Transform::lossyScale() const {
    const Transform* up = parent();
    // Rotation is ignored, so uneven scales above a rotated object give only an approximation.
    return up ? up->lossyScale().Scaled(localScale) : localScale;
}

void Transform::WorldPositionAndScale(Vector3& position, Vector3& scale) const {
    position = localPosition;
    scale = localScale;
    for (const Transform* up = parent(); up; up = up->parent()) {
        position = RotateZ(position.Scaled(up->localScale), up->localEulerAngles.z) + up->localPosition;
        scale = scale.Scaled(up->localScale);
    }
}

float Transform::worldRotationZ() const {
    const Transform* up = parent();
    return (up ? up->worldRotationZ() : 0.0f) + localEulerAngles.z;
}

}  // namespace engine
