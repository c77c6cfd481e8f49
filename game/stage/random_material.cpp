/*
 * Draws an index into mats on each activation; without a target or materials the renderer keeps
 * its material.
 */
#include "game/stage/random_material.h"

#include "engine/core/world.h"
#include "engine/render/renderer.h"

void RandomMaterial::OnEnable() {
    if (!target || mats.empty()) return;
    const int pick = world().random().Range(0, static_cast<int>(mats.size()));
    target->sharedMaterial = mats[static_cast<std::size_t>(pick)];
}
