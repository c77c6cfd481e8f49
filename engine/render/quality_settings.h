// Graphics quality the game may switch at run time (the test switches): the anti-aliasing sample count.
// Frame pacing (target frame rate, render every n-th frame) lives in engine::Time.
#pragma once

#include "engine/core/world.h"

namespace engine {

class QualitySettings : public WorldService {
public:
    int antiAliasing() const { return antiAliasing_; }
    // 0, 2, 4 or 8 samples; any other count becomes the nearest allowed one below it (negative: 0, over 8: 8).
    void SetAntiAliasing(int samples);

private:
    int antiAliasing_ = 0;
};

}  // namespace engine
