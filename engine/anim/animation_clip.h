// A keyframed animation of one state: local position offset, scale, rotation about z and an alpha value.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

template <class T>
struct Keyframe {
    float time = 0;  // seconds from the clip's start
    T value{};
};

// A clip's values at one moment; channels without keys keep these neutral values.
struct AnimationPose {
    Vector3 positionOffset{};  // added to the rest local position
    Vector3 scale = Vector3::One();  // multiplies the rest local scale
    float rotationZ = 0;       // degrees added to the rest rotation
    float alpha = 1;           // for the renderer: multiplies the object's colour alpha
};

struct AnimationClip {
    float duration = 1;  // seconds; 0 means a single pose
    bool loop = false;
    // Keys in time order; values between keys are interpolated linearly, held before the first and after the last.
    std::vector<Keyframe<Vector3>> positionOffset;
    std::vector<Keyframe<Vector3>> scale;
    std::vector<Keyframe<float>> rotationZ;
    std::vector<Keyframe<float>> alpha;
    // Above 0, the turn moves in whole steps of this many degrees: a renderer keeps one turned picture per
    // step instead of turning the picture afresh every frame. A step small enough keeps the motion smooth.
    float rotationStep = 0;

    // Time within the clip for a time spent in the state: wraps when looping, else holds at the end.
    float LocalTime(float stateTime) const;
    AnimationPose Sample(float stateTime) const;
};

}  // namespace engine
