/*
 * Sets every slot on each call, so a reused effect drops its former look; null slots are skipped.
 */
#include "game/run/eaten_effect.h"

#include "engine/core/game_object.h"

void EatenEffect::Choose(int index) {
    for (std::size_t i = 0; i < effects.size(); ++i)
        if (effects[i]) effects[i]->SetActive(static_cast<int>(i) == index);
}
