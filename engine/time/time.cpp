/*
 * Gives the time in whole epoch seconds, shifted by an offset unless frozen.
 */
#include "engine/time/time.h"

#include <chrono>

namespace engine {

std::int64_t WallClock::Now() const {
    if (frozen_) return frozenAt_;
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + offset_;
}

}  // namespace engine
