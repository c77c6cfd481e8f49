#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

float Mix(float a, float b, float t) { return a + (b - a) * t; }
Vector3 Mix(Vector3 a, Vector3 b, float t) { return Lerp(a, b, t); }

template <class T>
T SampleTrack(const std::vector<Keyframe<T>>& keys, float time, T neutral) {
    if (keys.empty()) return neutral;
    // These two checks hold the end values and leave `time` strictly between the first and last
    // key, so the walk below stops inside the list.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // First key after `time`; tracks are short, so a linear walk is as quick as a search.
    std::size_t i = 1;
    while (keys[i].time <= time) ++i;
    const Keyframe<T>& a = keys[i - 1];
    const Keyframe<T>& b = keys[i];
    const float span = b.time - a.time;
    // With keys of 10 at 0 s and 20 at 2 s, a time of 0.5 gives a fraction of 0.25 and the value
    // 12.5.
    return span > 0 ? Mix(a.value, b.value, (time - a.time) / span) : b.value;
}

// std::fmod for a time of 0 or more and a positive length, to the same bits: the remainder is exact, so
// taking whole lengths off in double precision (exact below 2^29 of them) gives it without the library's
// long division. Pickups bob on looping clips every frame, for as long as they live.
float WrapTime(float time, float length) {
    if (time < length) return time;
    const double loops = static_cast<double>(time) / length;
    if (!(loops < 536870912.0)) return std::fmod(time, length);  // 2^29, and NaN
    double rest = time - static_cast<double>(static_cast<std::int64_t>(loops)) * length;
    if (rest < 0) {
        rest += length;
    } else if (rest >= length) {
        rest -= length;
    }
    return static_cast<float>(rest);
}

}  // namespace

float AnimationClip::LocalTime(float stateTime) const {
    if (duration <= 0) return 0;
    if (!loop) return std::clamp(stateTime, 0.0f, duration);
    return WrapTime(std::max(stateTime, 0.0f), duration);
}

AnimationPose AnimationClip::Sample(float stateTime) const {
    const float t = LocalTime(stateTime);
    AnimationPose pose;
    pose.positionOffset = SampleTrack(positionOffset, t, pose.positionOffset);
    pose.scale = SampleTrack(scale, t, pose.scale);
    pose.rotationZ = SampleTrack(rotationZ, t, pose.rotationZ);
    if (rotationStep > 0) pose.rotationZ = std::round(pose.rotationZ / rotationStep) * rotationStep;
    pose.alpha = SampleTrack(alpha, t, pose.alpha);
    return pose;
}

}  // namespace engine
