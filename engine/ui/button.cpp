/*
 * Raises the same click as a finger, through OnClick, for interactable buttons.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::Press() {
    if (IsInteractable()) OnClick();
}

}  // namespace engine
