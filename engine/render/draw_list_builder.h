// Walks the world and writes the frame's draw list, in this order:
//   1. the main camera's background colour (black when there is no camera),
//   2. sprites of active, enabled renderers in view, by sorting layer, sorting order, depth (farther first)
//      and hierarchy order,
//   3. particles, their systems sorted the same way,
//   4. the UI pass (another module's traversal, handed in as a hook).
// Every world colour goes through SceneLighting. Storage is kept between frames: in steady state a build
// allocates nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/scene_lighting.h"

namespace engine {

class Camera;
class GameObject;
class Light;
class ParticleSystem;
class Renderer;
class SpriteRenderer;
class World;

class DrawListBuilder {
public:
    using UiPass = std::function<void(DrawList&)>;

    // The UI pass appends its commands after the world's; it must not allocate per frame either.
    void SetUiPass(UiPass pass) { uiPass_ = std::move(pass); }

    // Replaces out's commands with this frame's. screenSize in pixels (the world's Screen).
    void Build(const World& world, Vector2 screenSize, int antiAliasing, DrawList& out);

    // Of the last build: renderers skipped because they were out of view.
    std::size_t culledCount() const { return culled_; }
    const SceneLighting& lighting() const { return lighting_; }

private:
    struct Item {
        int layer;
        int order;
        float depth;
        std::uint32_t hierarchy;
        const Renderer* renderer;
    };

    void Visit(const GameObject& object);
    void EmitSprite(const SpriteRenderer& sprite, DrawList& out);
    void EmitParticles(const ParticleSystem& system, DrawList& out);
    static void Sort(std::vector<Item>& items);

    UiPass uiPass_;
    std::vector<Item> sprites_;
    std::vector<Item> particles_;
    std::vector<const Light*> lights_;
    const Camera* camera_ = nullptr;
    float farthest_ = 0;  // world z beyond which nothing is drawn (the camera's far plane)
    std::uint32_t hierarchy_ = 0;
    SceneLighting lighting_;
    Vector2 screen_{};
    Vector3 eye_{};
    float pixelsPerUnit_ = 0;
    std::size_t culled_ = 0;
};

}  // namespace engine
