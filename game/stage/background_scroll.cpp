/*
 * Moves a scenery piece along x and blends its material colours when the stage's light flag
 * changes. Waking finds the watched transform and the renderers, and starting finds the stage.
 * Update then compares the stage's flag with the piece's own and starts one tween per change,
 * which drives Blend.
 */
#include "game/stage/background_scroll.h"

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

void BackgroundScroll::Update() {
    if (checker && checker->position().x > transform().position().x) transform().Translate({offset, 0, 0});
    if (!stage_ || stage_->isDay == isday) return;
    // Taken over before the tween starts, or every following frame would start another blend.
    isday = stage_->isDay;
    const bool toDay = isday;
    // The direction is captured by value, so a running blend keeps it even if isday flips again.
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
