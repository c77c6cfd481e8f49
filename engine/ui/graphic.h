// The base of everything the UI draws: a colour, and whether touches can hit it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;
class Selectable;

enum class UiGraphicKind { Image, RawImage, Text };

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;  // false: touches go through to what lies beneath

    virtual UiGraphicKind kind() const = 0;
    RectTransform* rectTransform() const;  // the element's rect; a graphic without one is not drawn
    // The colour a button or field that uses this graphic multiplies in (pressed, disabled); white otherwise.
    Color tint() const;

private:
    friend class Selectable;
    const Selectable* tintSource_ = nullptr;
};

}  // namespace engine
