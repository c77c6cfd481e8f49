// The description of one tween: what it drives, towards which value, how long, and its options.
// The builders in tweens.h fill it; TweenManager::Start takes it over.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace engine {

// What a tween writes each frame.
enum class TweenProperty {
    Position,        // the transform's world position
    LocalPosition,
    LocalPositionX,  // one axis of the local position; the others stay free for other code
    LocalPositionY,
    LocalScale,
    LocalRotation,   // local Euler angles in degrees
    Jump,            // world position along an arc (jumpPower high, jumpCount arcs)
    Float,           // a value reached through a getter and a setter
    Int,
    Color,
    Call,            // nothing: a delayed call
};

enum class LoopType {
    Restart,  // every loop starts again from the start value
    Yoyo,     // every other loop runs backwards
};

// Up to four components (x, y, z or r, g, b, a, or one scalar); doubles keep integer tweens exact.
using TweenValue = std::array<double, 4>;

struct TweenSetup {
    TweenProperty property = TweenProperty::Call;
    // The object driven (or watched): the tween ends silently, without its callback, once it dies.
    // Empty for tweens that no object owns.
    ObjectHandle target;
    float duration = 0;
    TweenValue to{};
    TweenValue from{};
    bool hasFrom = false;  // start from `from` instead of the value read when the tween begins
    float jumpPower = 0;
    int jumpCount = 1;

    // Options, also settable later through TweenHandle.
    Ease ease = Ease::OutQuad;
    float delay = 0;
    int loops = 1;  // -1 repeats forever
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;  // advance by unscaled time, so it runs while the game is paused
    bool relative = false;  // `to` is an offset from the start value

    // Accessors of Float, Int and Color tweens; a getter is needed unless hasFrom.
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<std::int64_t()> getInt;
    std::function<void(std::int64_t)> setInt;
    std::function<Color()> getColor;
    std::function<void(Color)> setColor;

    // Runs in the frame the tween ends, after its final value is applied; not when it is killed.
    std::function<void()> onComplete;
};

}  // namespace engine
