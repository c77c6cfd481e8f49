// Plays a few sprites in turn on the Image of its object (the loading overlay's running figure).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Image;
}

class SpriteFrames : public engine::Component {
public:
    std::vector<std::string> frames;  // sprite names, shown in order and round again
    float framesPerSecond = 10;
    bool unscaledTime = false;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Image* image_ = nullptr;
    float time_ = 0;
    std::size_t shown_ = static_cast<std::size_t>(-1);
};
