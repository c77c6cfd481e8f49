/*
 * Draws index, then switches each target on or off by it; with no targets, index stays unchanged.
 */
#include "game/stage/random_object.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

void RandomObject::OnEnable() {
    if (targets.empty()) return;
    index = world().random().Range(0, static_cast<int>(targets.size()));
    for (std::size_t i = 0; i < targets.size(); ++i) targets[i]->SetActive(static_cast<int>(i) == index);
}
