#include "game/stage/background_scroll.h"

#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"
#include "game/stage/stage_manager.h"

void BackgroundScroll::Awake() {
    if (engine::Camera* camera = engine::Camera::main(world())) checker = &camera->transform();
    if (objs.empty()) gameObject().GetComponentsInChildren(objs, true);
    objColor.clear();
    for (engine::Renderer* renderer : objs) {
        engine::Material& material = renderer->material();
        if (alphaOnly) {
            const engine::Color own = material.color();
            objColor.push_back(own);
            // Alpha 0 is the day state, which matches isday's default of true.
            material.SetColor({own.r, own.g, own.b, 0});
        } else {
            material.SetColor(engine::Color::White());
        }
    }
}

void BackgroundScroll::Start() {
    // Without a stage the pointer stays null and Update only scrolls.
    if (StageManager::Peek()) stage_ = &StageManager::Instance();
}

bool BackgroundScroll::Passed() const {
    const float watched = checker->position().x;
    // Reading the piece's own world place walks up its parents, and having been read, the piece is walked
    // down to again by the next move of its layer: every frame, for every piece of a moving layer. Its
    // parent's place and scale give it to within a few roundings when nothing above turns, so the piece's
    // own place is read only when the watched x comes near it.
    const engine::Transform& own = transform();
    if (const engine::Transform* up = own.parent(); up && !up->turnsChildren()) {
        engine::Vector3 at;
        engine::Vector3 scale;
        up->WorldPositionAndScale(at, scale);
        const engine::Vector3 local = own.localPosition();
        const float along = local.x * scale.x;
        const float near = at.x + along;
        const float slack = kNearSlack * (1 + std::abs(at.x) + std::abs(along) + std::abs(local.y * scale.y));
        if (watched < near - slack) return false;
    }
    return watched > own.position().x;
}

void BackgroundScroll::Update() {
    if (checker) {
        // A jump that leaves the place as it is (a piece that stays, offset 0) need not look.
        const engine::Vector3 local = transform().localPosition();
        const engine::Vector3 jumped = local + engine::Vector3{offset, 0, 0};
        if (std::memcmp(&jumped, &local, sizeof local) != 0 && Passed()) transform().Translate({offset, 0, 0});
    }
    if (!stage_ || stage_->isDay == isday) return;
    isday = stage_->isDay;
    const bool toDay = isday;
    engine::TweenFloat(gameObject().handle(), 0, kBlendEnd, kBlendTime, [this, toDay](float r) { Blend(r, toDay); })
        .SetEase(engine::Ease::Linear);
}

void BackgroundScroll::Blend(float r, bool toDay) {
    for (std::size_t i = 0; i < objs.size(); ++i) {
        engine::Material& material = objs[i]->material();
        if (alphaOnly && i < objColor.size()) {
            const engine::Color own = objColor[i];
            material.SetColor({own.r, own.g, own.b, toDay ? 1 - r : r});
        } else {
            material.SetColor(toDay ? engine::Lerp(nightColor, dayColor, r) : engine::Lerp(dayColor, nightColor, r));
        }
    }
}
