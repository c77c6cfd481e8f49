/*
 * Entering the state starts a routine that carries its own copies of the settings.
 */
#include "game/ui/delay_hide_behaviour.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "game/audio/audio_manager.h"

namespace {

// The handle is resolved after the wait because the object may be gone by then. With parentCount 2
// the grandparent is hidden; walking past the root hides nothing.
engine::Routine HideAfter(engine::ObjectHandle animatorObject, float delay, int parentCount) {
    co_await engine::Wait(delay);
    engine::GameObject* target = animatorObject.Get();
    for (int i = 0; target && i < parentCount; ++i) target = target->parent();
    if (target) target->SetActive(false);
}

}  // namespace

void DelayHideBehaviour::OnStateEnter(engine::Animator& animator) {
    engine::Component* host = &animator;
    if (AudioManager::CheckExist()) host = &AudioManager::Instance();
    host->StartRoutine(HideAfter(animator.gameObject().handle(), delay, parentCount));
}
