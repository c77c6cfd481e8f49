// A weak handle to a running tween: changes its options, kills or completes it; inert once it has ended.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/ease.h"
#include "engine/tween/tween_setup.h"

namespace engine {

class TweenManager;

// Resolved through the current world's TweenManager; every call on an ended tween does nothing.
// Options set in the frame a tween starts take effect from its first step.
class TweenHandle {
public:
    TweenHandle() = default;

    bool IsActive() const;

    // Chainable: each returns the same handle.
    TweenHandle SetEase(Ease ease) const;
    TweenHandle SetDelay(float seconds) const;
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;  // -1 = forever
    TweenHandle SetUnscaled(bool unscaled = true) const;
    TweenHandle SetRelative(bool relative = true) const;
    TweenHandle OnComplete(std::function<void()> callback) const;

    void Kill() const;      // ends it where it is, without its callback
    void Complete() const;  // jumps to its final value and runs its callback now

    constexpr bool operator==(const TweenHandle&) const = default;

private:
    friend class TweenManager;
    TweenHandle(std::uint32_t slot, std::uint64_t id) : slot_(slot), id_(id) {}
    TweenSetup* Setup() const;

    std::uint32_t slot_ = 0;
    std::uint64_t id_ = 0;  // unique across worlds; 0 names no tween
};

}  // namespace engine
