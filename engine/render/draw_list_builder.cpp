/*
 * Turns a world's objects into one frame's flat list of screen-pixel commands. Build first walks
 * the hierarchy to gather renderers and lights, and only then sorts and emits, so every gathered
 * light counts before the first colour is computed. The emit methods read the eye, scale, screen
 * size and lighting from members that Build sets beforehand. The gathered items hold raw pointers
 * into the world and serve the current build only.
 */
#include "engine/render/draw_list_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

void DrawListBuilder::Build(const World& world, Vector2 screenSize, int antiAliasing, DrawList& out) {
    out.Reset(screenSize, antiAliasing);
    sprites_.clear();
    particles_.clear();
    lights_.clear();
    hierarchy_ = 0;
    culled_ = 0;
    screen_ = screenSize;
    // Looks whose animators pose only for drawing take their poses now.
    if (AnimatorPoses* poses = world.FindService<AnimatorPoses>()) poses->Settle();

    camera_ = Camera::main(world);
    if (camera_ && screenSize.y > 0) {
        // Must be set before the walk, since Visit compares against it: a camera at z -10 with a
        // far plane of 1000 gives 990.
        farthest_ = camera_->transform().position().z + camera_->farClipPlane;
        // The walk starts from roots only; Visit reaches the children itself, so starting from
        // them too would draw them twice.
        for (auto& object : world.objects())
            if (!object->parent()) Visit(*object);

        // Starts afresh from the settings each build, otherwise lights would add up from frame to
        // frame.
        lighting_ = SceneLighting(RenderSettings::Of(world));
        for (const Light* light : lights_) lighting_.Add(*light);

        eye_ = camera_->transform().position();
        // A screen 1080 pixels high showing 10 world units gives 108 pixels per unit.
        pixelsPerUnit_ = screenSize.y / camera_->visibleHeight();
        out.worldView = camera_->ViewRect(screenSize);
        out.pixelsPerUnit = pixelsPerUnit_;
        out.Clear(camera_->backgroundColor);

        Sort(sprites_);
        for (const Item& item : sprites_) EmitSprite(static_cast<const SpriteRenderer&>(*item.renderer), out);
        Sort(particles_);
        for (const Item& item : particles_) EmitParticles(static_cast<const ParticleSystem&>(*item.renderer), out);
    } else {
        out.Clear(Color::Black());
    }
    // Taken before the UI pass appends anything; both steps also run without a camera, so the UI
    // still appears over black.
    out.worldEnd = out.size();
    if (uiPass_) uiPass_(out);
}

void DrawListBuilder::Visit(const GameObject& object) {
    if (!object.alive() || !object.activeInHierarchy()) return;  // an inactive parent hides its children
    // Numbered before the children are visited, so on equal layer, order and depth a parent is
    // drawn beneath its children.
    const std::uint32_t hierarchy = hierarchy_++;
    for (auto& component : object.components()) {
        if (!component->isActiveAndEnabled()) continue;
        if (auto* renderer = dynamic_cast<const Renderer*>(component.get())) {
            // Skips this renderer alone: lights on the same object and its children are still
            // visited.
            if (object.transform().position().z > farthest_) continue;  // beyond the far plane
            Item item{renderer->sortingLayer, renderer->sortingOrder, object.transform().position().z, hierarchy,
                      renderer};
            (renderer->kind() == Renderer::Kind::Sprite ? sprites_ : particles_).push_back(item);
        } else if (auto* light = dynamic_cast<const Light*>(component.get())) {
            lights_.push_back(light);
        }
    }
    for (const GameObject* child : object.children()) Visit(*child);
}

void DrawListBuilder::Sort(std::vector<Item>& items) {
    // std::sort works in place; the hierarchy index makes the order total, so no stable sort is needed.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.hierarchy < b.hierarchy;
    });
}

void DrawListBuilder::EmitSprite(const SpriteRenderer& sprite, DrawList& out) {
    const Transform& t = sprite.transform();
    const Vector3 at = t.position();
    const Vector3 scale = t.lossyScale();
    QuadCommand quad;
    quad.sprite = sprite.sprite;
    quad.size = {sprite.size.x * std::abs(scale.x) * pixelsPerUnit_, sprite.size.y * std::abs(scale.y) * pixelsPerUnit_};
    // The eye lands at the screen's centre: at 108 pixels per unit, a sprite 2 units to its right
    // on a 1920 wide screen gets x = 216 + 960 = 1176.
    quad.position = {(at.x - eye_.x) * pixelsPerUnit_ + screen_.x * 0.5f,
                     (at.y - eye_.y) * pixelsPerUnit_ + screen_.y * 0.5f};
    // Out of view, however it is turned: the farthest corner of the box from the pivot stays outside.
    const Vector2 p = sprite.pivot;
    // Takes the farther edge on each axis: a 100 by 60 box reaches about 58 pixels from a central
    // pivot, but about 117 from a corner one.
    const float reach = std::hypot(quad.size.x * std::max(std::abs(p.x), std::abs(1 - p.x)),
                                   quad.size.y * std::max(std::abs(p.y), std::abs(1 - p.y)));
    if (quad.size.x <= 0 || quad.size.y <= 0 || quad.position.x + reach < 0 || quad.position.y + reach < 0 ||
        quad.position.x - reach > screen_.x || quad.position.y - reach > screen_.y) {
        ++culled_;
        return;
    }
    // Mirroring (flip or negative scale) turns the picture over about its pivot.
    quad.flipX = sprite.flipX != (scale.x < 0);
    // A flip and a negative scale cancel each other out.
    quad.flipY = sprite.flipY != (scale.y < 0);
    // The pivot is mirrored with the picture, so the same picture point stays at the position: 0.2
    // becomes 0.8.
    quad.pivot = {quad.flipX ? 1 - p.x : p.x, quad.flipY ? 1 - p.y : p.y};
    quad.rotation = t.worldRotationZ();
    quad.color = lighting_.Tint(sprite.color, sprite.sharedMaterial.get());
    if (quad.color.a <= 0) return;
    out.Add(quad);
}

void DrawListBuilder::EmitParticles(const ParticleSystem& system, DrawList& out) {
    const Material* material = system.sharedMaterial.get();
    QuadCommand quad;
    quad.sprite = system.sprite;
    for (const ParticleSystem::Particle& p : system.particles()) {
        const Vector3 at = system.WorldPosition(p);
        const float size = system.SizeOf(p) * pixelsPerUnit_;
        quad.position = {(at.x - eye_.x) * pixelsPerUnit_ + screen_.x * 0.5f,
                         (at.y - eye_.y) * pixelsPerUnit_ + screen_.y * 0.5f};
        // The quad keeps its default central pivot and no rotation, so it extends half its size
        // each way; a margin of the full size drops nothing visible.
        if (size <= 0 || quad.position.x + size < 0 || quad.position.y + size < 0 ||
            quad.position.x - size > screen_.x || quad.position.y - size > screen_.y)
            continue;
        quad.size = {size, size};
        quad.color = lighting_.Tint(system.ColorOf(p), material);
        if (quad.color.a <= 0) continue;
        out.Add(quad);
    }
}

}  // namespace engine
