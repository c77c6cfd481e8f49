/*
 * Waits, then sends the hearts to endPoint one by one, shrinking each to nothing, and finally
 * deactivates the whole object.
 */
#include "game/run/heart_fly.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"

void HeartFly::Start() { StartRoutine(Fly()); }

engine::Routine HeartFly::Fly() {
    co_await engine::Wait(kFirstWait);
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetEnabled(false);
    for (std::size_t i = 0; i < hearts.size(); ++i) {
        engine::Transform* heart = hearts[i];
        if (heart && endPoint) {
            engine::TweenMove(*heart, endPoint->position(), kMoveTime);
            engine::TweenScale(*heart, engine::Vector3{0, 0, 0}, kShrinkTime);
        }
        // No stagger follows the last heart, so kLastWait starts with its tweens and matches
        // kShrinkTime: the object is hidden as that heart reaches zero size.
        if (i + 1 < hearts.size()) co_await engine::Wait(kStagger);
    }
    co_await engine::Wait(kLastWait);
    gameObject().SetActive(false);
}
