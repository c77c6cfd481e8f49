// The base of UI controls a finger presses (buttons, input fields): interactability and the colour tint of
// the control's target graphic. The EventSystem presses, releases and clicks them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Graphic;

class Selectable : public Component {
public:
    bool interactable = true;
    // Multiplied into the target graphic's colour.
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // The graphic that shows the control's state; by default a Graphic on the same object.
    void SetTargetGraphic(Graphic* graphic);
    Graphic* targetGraphic() const;

    // Its own flag, its object is active, and no CanvasGroup above turns interaction off.
    bool IsInteractable() const;
    // A finger that went down on it is still down and over it.
    bool isPressed() const { return pressed_ && pointerInside_; }
    Color CurrentTint() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    // A press that began on the control was released over it.
    virtual void OnClick() = 0;

private:
    friend class EventSystem;
    void AdoptDefaultTarget();
    void PointerDown();
    void PointerUp(bool click);

    WeakRef<Graphic> target_;
    bool explicitTarget_ = false;
    bool pressed_ = false;
    bool pointerInside_ = false;
};

}  // namespace engine
