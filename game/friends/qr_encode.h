// QR images of texts (a player's friend link, a remote setting): a new 1024 × 1024 texture, black modules
// on white, drawn upright, on every call. Who shows the image releases the texture it replaces.
#pragma once

#include <string_view>

#include "engine/render/runtime_textures.h"

class QREncode {
public:
    static constexpr int kSide = 1024;

    // The texture's id, or 0 when the text does not fit a QR symbol.
    static engine::TextureId Encode(engine::RuntimeTextures& textures, std::string_view text);
    // The same on the current world's textures.
    static engine::TextureId Encode(std::string_view text);
};
