// The pickup effect: one child effect per effect number (fish looks from 0, 5 big fish, 6 snow, 7 bonus item).
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

class EatenEffect : public engine::Component {
public:
    static constexpr int kBigFish = 5;
    static constexpr int kSnow = 6;
    static constexpr int kBonus = 7;

    std::vector<engine::GameObject*> effects;

    // Shows exactly the effect at `index`; an index outside the list shows none.
    void Choose(int index);
};
