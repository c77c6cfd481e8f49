// A UI button: a press and release by the same finger over it clicks it, when it is interactable.
#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
public:
    Event<> onClick;

    // Clicks it from code, as a finger would: nothing happens when it is not interactable.
    void Press();

protected:
    void OnClick() override { onClick.Invoke(); }
};

}  // namespace engine
