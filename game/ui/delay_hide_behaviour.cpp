#include "game/ui/delay_hide_behaviour.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"

void DelayHideBehaviour::OnStateEnter(engine::Animator& animator) {
    // A delayed call tied to no object: hiding the panel's own parents cannot cut it short, and a panel
    // destroyed meanwhile is simply not found. Its callback fits the tween pool's small buffer, so a panel
    // leaving during a run allocates nothing.
    const engine::ObjectHandle panel = animator.gameObject().handle();
    const int parents = parentCount;
    // A tween counts the frame it starts in; the wait counts from the next one.
    const float startFrame = animator.world().time().deltaTime;
    engine::DelayedCall(delay + startFrame, [panel, parents] {
        engine::GameObject* target = panel.Get();
        for (int i = 0; target && i < parents; ++i) target = target->parent();
        if (target) target->SetActive(false);
    });
}
