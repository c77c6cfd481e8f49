// A UI label. The renderer lays the text out in the element's rect with the font size scaled by the canvas.
#pragma once

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_anchor.h"

namespace engine {

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;                     // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    float lineSpacing = 1;                 // multiple of the font's line height
    bool resizeTextForBestFit = false;     // shrink (or grow) the font to fit the rect, within these sizes
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    bool ellipsis = false;                 // a line still wider than the rect is cut short and ends in "…"

    UiGraphicKind kind() const override { return UiGraphicKind::Text; }
};

}  // namespace engine
