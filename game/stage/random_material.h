// Gives a renderer one of several materials, drawn anew every time the object becomes active.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

class RandomMaterial : public engine::Component {
public:
    engine::Renderer* target = nullptr;
    std::vector<std::shared_ptr<engine::Material>> mats;

protected:
    void OnEnable() override;
};
