// The position, rotation (degrees about z) and scale of an object relative to its parent.
//
// The local values change only through the setters, so a transform knows when its place in the world may
// have moved: every change of its own values, of an ancestor's or of its parent bumps `worldStamp()` on it
// and on everything beneath it whose world values were asked for since. The world position and scale are
// kept from the last time they were asked for until then, so objects that stand still cost nothing to ask
// again (trigger shapes, every frame), and a layer that moves every frame walks down only as far as its
// objects were read.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    const Vector3& localPosition() const { return localPosition_; }
    // The side view turns objects about z; x and y are kept for tweens.
    const Vector3& localEulerAngles() const { return localEulerAngles_; }
    const Vector3& localScale() const { return localScale_; }
    // A write of the value already held (an animator holding a pose) is no move: compared bit for bit, so
    // -0 and 0 differ. Inline, since most writes of a frame are such.
    void SetLocalPosition(Vector3 value) {
        if (Same(value, localPosition_)) return;
        localPosition_ = value;
        Moved();
    }
    void SetLocalEulerAngles(Vector3 value) {
        if (Same(value, localEulerAngles_)) return;
        localEulerAngles_ = value;
        Moved();
    }
    void SetLocalScale(Vector3 value) {
        if (Same(value, localScale_)) return;
        localScale_ = value;
        Moved();
    }

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    // World-space values, composed through the parents (scale, then rotation about z, then offset).
    Vector3 position() const;
    void SetPosition(Vector3 world);
    Vector3 lossyScale() const;
    // Both in one walk up the parents: what collision boxes need every frame.
    void WorldPositionAndScale(Vector3& position, Vector3& scale) const;
    float worldRotationZ() const;
    // Whether this transform or any above it is turned about z: when none is, a child's world place is the
    // parent's plus the child's local place scaled, to the rounding. Known with the world values.
    bool turnsChildren() const;

    // Changes whenever the world values may have changed; never goes back to an earlier value.
    std::uint64_t worldStamp() const { return worldStamp_; }
    // This transform and everything beneath it moved with it (its parent changed, say).
    void Moved();

    // A list that hears of moves: each watched transform that moves is appended to it once, until the
    // watcher takes it off again (MoveSeen). The physics watches its colliders' transforms this way, so it
    // looks only at the boxes that moved. Watches are counted (several colliders on one object).
    void WatchMoves(std::vector<Transform*>& moved);
    void UnwatchMoves();
    std::uint32_t watchCount() const { return watches_; }  // watches now on this transform
    bool moveListed() const { return moveListed_; }
    void MoveSeen();

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    void Translate(Vector3 delta) { SetLocalPosition(localPosition_ + delta); }

private:
    static bool Same(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }
    void Refresh() const;

    GameObject& owner_;
    Vector3 localPosition_{};
    Vector3 localEulerAngles_{};
    Vector3 localScale_ = Vector3::One();
    std::uint64_t worldStamp_ = 0;
    std::vector<Transform*>* moved_ = nullptr;  // where moves are reported, while watched
    std::uint32_t watches_ = 0;
    bool moveListed_ = false;  // in moved_ now
    // Everything beneath is marked moved and listed, and nothing below was read or seen since: a move
    // need not walk down again. Cleared up the parents by every read (Refresh) and MoveSeen.
    mutable bool belowMarked_ = false;
    mutable bool worldKnown_ = false;
    mutable Vector3 worldPosition_{};
    mutable Vector3 worldScale_ = Vector3::One();
    mutable bool turnedAbove_ = false;  // a parent or one above it is turned
};

}  // namespace engine
