/*
 * Composes an object's world place from its local values up the parent chain, and passes news of a
 * move down to the children. Moved makes the kept world values stale, and Refresh works them out
 * again when they are next asked for. The two meet in belowMarked_: a move sets it once the
 * transforms beneath have heard, and a read or MoveSeen below clears it up the chain, so the next
 * move walks down again.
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

void Transform::Moved() {
    ++worldStamp_;
    worldKnown_ = false;
    if (moved_ && !moveListed_) {
        moveListed_ = true;
        moved_->push_back(this);
    }
    // This transform is already stamped and listed by now; only the walk down is skipped, as
    // nothing beneath was read or seen since the last one.
    if (belowMarked_) return;
    for (GameObject* child : owner_.children()) child->transform().Moved();
    belowMarked_ = true;
}

// Clears the ancestors' marks too: with one left set, that ancestor's next move would stop there
// and this transform would not be listed again.
void Transform::MoveSeen() {
    moveListed_ = false;
    for (const Transform* up = parent(); up; up = up->parent()) up->belowMarked_ = false;
}

void Transform::WatchMoves(std::vector<Transform*>& moved) {
    moved_ = &moved;
    ++watches_;
}

void Transform::UnwatchMoves() {
    if (watches_ == 0 || --watches_ > 0) return;
    // The last watch has ended, so a pending entry goes too, or the list would keep a pointer to a
    // transform that no longer reports to it.
    if (moveListed_ && moved_) std::erase(*moved_, this);
    moveListed_ = false;
    moved_ = nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = RotateZ(local.Scaled(localScale_), localEulerAngles_.z) + localPosition_;
    const Transform* up = parent();
    return up ? up->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* up = parent();
    Vector3 inParent = up ? up->InverseTransformPoint(world) : world;
    Vector3 p = RotateZ(inParent - localPosition_, -localEulerAngles_.z);
    // A scale of 0 cannot be undone, so that axis is divided by 1. With local x 10, scale 2 and no
    // turn or parent, world x 14 gives (14 - 10) / 2 = 2.
    auto safe = [](float v) { return v == 0 ? 1.0f : v; };
    return {p.x / safe(localScale_.x), p.y / safe(localScale_.y), p.z / safe(localScale_.z)};
}

Vector3 Transform::position() const {
    Refresh();
    return worldPosition_;
}

void Transform::SetPosition(Vector3 world) {
    const Transform* up = parent();
    SetLocalPosition(up ? up->InverseTransformPoint(world) : world);
}

Vector3 Transform::lossyScale() const {
    const Transform* up = parent();
    return up ? up->lossyScale().Scaled(localScale_) : localScale_;
}

void Transform::WorldPositionAndScale(Vector3& position, Vector3& scale) const {
    Refresh();
    position = worldPosition_;
    scale = worldScale_;
}

void Transform::Refresh() const {
    if (worldKnown_) return;
    // Each parent in turn, from this one up: the order of the sums is the same as TransformPoint's.
    Vector3 position = localPosition_;
    Vector3 scale = localScale_;
    bool turned = false;
    for (const Transform* up = parent(); up; up = up->parent()) {
        position = RotateZ(position.Scaled(up->localScale_), up->localEulerAngles_.z) + up->localPosition_;
        scale = scale.Scaled(up->localScale_);
        // Counts the parents' turns only; turnsChildren adds this transform's own.
        turned |= up->localEulerAngles_.z != 0;
        up->belowMarked_ = false;  // this one is known again: the next move above must reach it
    }
    worldPosition_ = position;
    worldScale_ = scale;
    turnedAbove_ = turned;
    worldKnown_ = true;
}

bool Transform::turnsChildren() const {
    Refresh();
    return turnedAbove_ || localEulerAngles_.z != 0;
}

float Transform::worldRotationZ() const {
    const Transform* up = parent();
    return (up ? up->worldRotationZ() : 0.0f) + localEulerAngles_.z;
}

}  // namespace engine
