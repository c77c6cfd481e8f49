// A scenery piece that keeps up with the camera and follows day and night. When the camera passes the piece it
// jumps `offset` ahead (one jump per frame, so a piece far behind catches up over a few frames); when the
// stage's light changes it blends its renderers' "_BaseColor" to the new light's colour over 1 s. Pieces that
// only belong to the night (`alphaOnly`: window lights, stars, the moon) keep their own colour and fade in by
// night and out by day instead.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

class StageManager;

class BackgroundScroll : public engine::Component {
public:
    static constexpr float kBlendTime = 1;     // seconds of a day/night blend
    static constexpr float kBlendEnd = 0.99f;  // a blend stops one hundredth short of the new colour

    float offset = 1;                          // how far the piece jumps ahead
    engine::Transform* checker = nullptr;      // whose x is watched: the main camera's, found at wake-up
    std::vector<engine::Renderer*> objs;       // the renderers coloured; empty: every renderer beneath
    engine::Color dayColor = engine::Color::White();
    engine::Color nightColor = engine::Color::White();
    bool alphaOnly = false;
    std::vector<engine::Color> objColor;       // the renderers' own colours (alphaOnly), recorded at wake-up
    bool isday = true;                         // the light this piece shows

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Relative to the sizes summed: far more than the rounding of a parent chain's sums and products.
    static constexpr float kNearSlack = 1e-4f;

    bool Passed() const;  // the watched x is past the piece's world x
    void Blend(float r, bool toDay);

    StageManager* stage_ = nullptr;
};
