/*
 * Each enable starts a routine that deactivates the object after its wait.
 */
#include "game/ui/delay_hide.h"

#include "engine/core/game_object.h"

void DelayHide::OnEnable() { StartRoutine(HideLater()); }

engine::Routine DelayHide::HideLater() {
    co_await engine::Wait(delayTime);
    gameObject().SetActive(false);
}
