/*
 * Shows one of several looks per use and points the detector at that look's animator; the two
 * lists are matched by index, which Reassign ensures by adding one entry to each per look.
 */
#include "game/stage/stage_obstacle.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "game/stage/stage_contact.h"

void StageObstacle::Cleanup() {
    if (looks.empty()) return;
    const int shown = world().random().Range(0, static_cast<int>(looks.size()));
    for (std::size_t i = 0; i < looks.size(); ++i) looks[i]->SetActive(static_cast<int>(i) == shown);
    if (detect) detect->SetAnimator(static_cast<std::size_t>(shown) < animes.size() ? animes[static_cast<std::size_t>(shown)] : nullptr);
}

void StageObstacle::Reassign() {
    engine::Log::Info(gameObject().name());
    looks.clear();
    animes.clear();
    for (engine::GameObject* child : gameObject().children()) {
        // Inactive children are skipped, so every look must be active when this runs; after
        // Cleanup only the shown one is.
        if (!child->activeSelf() || !child->name().starts_with("BLOCK")) continue;
        looks.push_back(child);
        const auto found = child->GetComponentsInChildren<engine::Animator>(true);
        animes.push_back(found.empty() ? nullptr : found.front());
    }
    const auto detectors = gameObject().GetComponentsInChildren<StageContact>(true);
    detect = detectors.empty() ? nullptr : detectors.front();
}
