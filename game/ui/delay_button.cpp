/*
 * Relays the engine button's click to its own onClick after a wait, with isDelay as the gate that
 * admits one click at a time.
 */
#include "game/ui/delay_button.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"

void DelayButton::Awake() {
    button_ = GetComponent<engine::Button>();
    if (button_) token_ = button_->onClick.Subscribe([this] { OnButtonClick(); });
}

void DelayButton::OnDestroy() {
    if (button_ && token_) button_->onClick.Unsubscribe(token_);
    token_ = 0;
}

void DelayButton::OnButtonClick() {
    if (isDelay) return;
    isDelay = true;
    if (uiAnime) uiAnime->SetInteger("action", 1);
    StartRoutine(Delayed());
}

engine::Routine DelayButton::Delayed() {
    co_await engine::Wait(delay);
    // Reopened before the actions run, so a handler may start another delayed click.
    isDelay = false;
    onClick.Invoke();
}
