// The base of everything the world pass draws (sprites, particle systems): a material and a sorting place.
// Found by the scenery with GetComponentsInChildren<Renderer>().
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {

class Renderer : public Component {
public:
    enum class Kind { Sprite, Particles };

    Kind kind() const { return kind_; }

    // Drawn in increasing layer, then increasing order; then the farther (greater world z) first; then in
    // hierarchy order (parents before children, siblings in order, roots in creation order).
    int sortingLayer = 0;
    int sortingOrder = 0;

    // The material this renderer shares with others; none draws as a lit white material.
    std::shared_ptr<Material> sharedMaterial;

    // This renderer's own material: the first call (and the first after sharedMaterial was replaced) copies
    // the shared one, so a change here touches this renderer only. Use sharedMaterial to change them all.
    Material& material();

protected:
    explicit Renderer(Kind kind) : kind_(kind) {}

private:
    Kind kind_;
    std::shared_ptr<Material> instance_;  // the copy material() made, while it is still sharedMaterial
};

}  // namespace engine
