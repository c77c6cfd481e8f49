// Shows one of several looks, drawn anew every time the object becomes active (a pooled fish takes a new
// look on every reuse); `index` tells which one is shown.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

class RandomObject : public engine::Component {
public:
    std::vector<engine::GameObject*> targets;
    int index = 0;  // position of the shown look in targets

protected:
    void OnEnable() override;
};
