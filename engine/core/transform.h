// The position, rotation (degrees about z) and scale of an object relative to its parent.
#pragma once

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vector3 localPosition{};
    Vector3 localEulerAngles{};  // the side view turns objects about z; x and y are kept for tweens
    Vector3 localScale = Vector3::One();

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    // World-space values, composed through the parents (scale, then rotation about z, then offset).
    Vector3 position() const;
    void SetPosition(Vector3 world);
    Vector3 lossyScale() const;
    // Both in one walk up the parents: what collision boxes need every frame.
    void WorldPositionAndScale(Vector3& position, Vector3& scale) const;
    float worldRotationZ() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    void Translate(Vector3 delta) { localPosition = localPosition + delta; }

private:
    GameObject& owner_;
};

}  // namespace engine
