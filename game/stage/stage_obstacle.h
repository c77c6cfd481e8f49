// One obstacle (on every obstacle template): alternative looks, of which one is shown per use, and the
// detector whose hit animation follows the shown look.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

class StageContact;

class StageObstacle : public engine::Component {
public:
    std::vector<engine::GameObject*> looks;  // children; exactly one is shown
    std::vector<engine::Animator*> animes;   // per look, its animator or none
    StageContact* detect = nullptr;          // the obstacle's detector

    // Taken from the pool: shows one look drawn at random, hides the others, and gives the detector that
    // look's animator.
    void Cleanup();
    // Rebuilds the lists from the object: looks are the active children whose names begin with "BLOCK",
    // each with the first animator beneath it; detect is the first detector beneath the obstacle.
    void Reassign();
};
