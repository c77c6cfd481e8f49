/*
 * Caches the main camera's transform once, then derives the layer's x from it each late update.
 */
#include "game/stage/scenery_parallax.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"

void SceneryParallax::Start() {
    if (engine::Camera* camera = engine::Camera::main(world())) camera_ = &camera->transform();
}

void SceneryParallax::LateUpdate() {
    if (!camera_) return;
    engine::Vector3 p = transform().localPosition();
    // World x in, local x out: camera at 10, follow 0.5 gives 5, whatever x was before.
    p.x = camera_->position().x * follow;
    transform().SetLocalPosition(p);
}
