/*
 * Turns a text into a QR picture and stores it as a runtime texture; the shorter overload only
 * supplies the current world's texture store.
 */
#include "game/friends/qr_encode.h"

#include "engine/core/world.h"
#include "engine/image/qr_code.h"

engine::TextureId QREncode::Encode(engine::RuntimeTextures& textures, std::string_view text) {
    const auto image = engine::EncodeQrCode(text, kSide);
    if (!image) return 0;
    return textures.Create(image->width, image->height, image->rgba);
}

engine::TextureId QREncode::Encode(std::string_view text) {
    return Encode(engine::World::Current().Get<engine::RuntimeTextures>(), text);
}
