// A UI picture from a texture made at run time (an avatar photo, the camera, a QR code).
#pragma once

#include <cstdint>

#include "engine/ui/graphic.h"

namespace engine {

using TextureId = std::uint32_t;  // given out by the renderer's texture store; 0 is no texture

class RawImage : public Graphic {
public:
    TextureId texture = 0;
    Rect uvRect{0, 0, 1, 1};  // the part of the texture shown, in texture units

    UiGraphicKind kind() const override { return UiGraphicKind::RawImage; }
};

}  // namespace engine
