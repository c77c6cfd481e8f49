/*
 * Update adds up time, turns it into a frame number and writes the Image's sprite only when that
 * number changes.
 */
#include "game/ui/sprite_frames.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/image.h"

void SpriteFrames::Start() { image_ = GetComponent<engine::Image>(); }

void SpriteFrames::Update() {
    if (!image_ || frames.empty()) return;
    const engine::Time& t = world().time();
    time_ += unscaledTime ? t.unscaledDeltaTime : t.deltaTime;
    // At 10 frames a second with 4 sprites, 1.25 s gives 12, and 12 % 4 shows sprite 0.
    const auto index = static_cast<std::size_t>(std::floor(time_ * framesPerSecond)) % frames.size();
    if (index == shown_) return;
    shown_ = index;
    image_->sprite = frames[index];  // copied into the label's kept storage: names are short and alike
}
