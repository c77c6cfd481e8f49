/*
 * Follows a press on a control and picks the tint for its graphic. The control holds the graphic
 * weakly and the graphic points back through tintSource_; that back link is cleared only while it
 * still names this control, because another control may have claimed the graphic since.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {

void Selectable::SetTargetGraphic(Graphic* graphic) {
    if (Graphic* old = target_.Get(); old && old->tintSource_ == this) old->tintSource_ = nullptr;
    target_ = graphic;
    // Passing null is a choice too: AdoptDefaultTarget will not pick the object's own graphic
    // afterwards.
    explicitTarget_ = true;
    if (graphic) graphic->tintSource_ = this;
}

Graphic* Selectable::targetGraphic() const { return target_.Get(); }

void Selectable::AdoptDefaultTarget() {
    if (explicitTarget_ || target_.Get()) return;
    if (Graphic* g = GetComponent<Graphic>()) {
        target_ = g;
        g->tintSource_ = this;
    }
}

// The graphic is often added after the control; Start catches it once the screen is built.
void Selectable::Awake() { AdoptDefaultTarget(); }
void Selectable::Start() { AdoptDefaultTarget(); }

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

Color Selectable::CurrentTint() const {
    // Disabling the component itself does not select disabledColor; only the flag and the canvas
    // groups do.
    if (!interactable || !CanvasGroup::AllowsInteraction(gameObject())) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

void Selectable::OnDisable() { pressed_ = pointerInside_ = false; }

void Selectable::OnDestroy() {
    if (Graphic* g = target_.Get(); g && g->tintSource_ == this) g->tintSource_ = nullptr;
}

void Selectable::PointerDown() {
    pressed_ = true;
    pointerInside_ = true;
}

void Selectable::PointerUp(bool click) {
    const bool wasPressed = pressed_;
    // Cleared before OnClick, so the handler already sees the control released. A control disabled
    // during the press has lost pressed_ and gets no click.
    pressed_ = pointerInside_ = false;
    if (click && wasPressed && IsInteractable()) OnClick();
}

}  // namespace engine
