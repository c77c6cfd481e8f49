// Drives a world until a condition holds while real network replies come in: each round waits briefly for
// the HTTP client's sockets, then runs one frame. A guard of real seconds ends a hung wait as a failure.
#pragma once

#include <chrono>
#include <functional>

#include "engine/core/world.h"
#include "engine/net/http_client.h"

namespace test_support {

// True when `done` became true; false when `limitSeconds` of real time passed first.
inline bool StepUntil(engine::World& world, const std::function<bool()>& done, double limitSeconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (auto* http = world.FindService<engine::HttpClient>()) http->WaitForActivity(5);
        world.Step();
    }
    return true;
}

}  // namespace test_support
