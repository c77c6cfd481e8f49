/*
 * Draws one setting's text as a QR texture at start, keeping the texture's id so that OnDestroy
 * can hand the same one back to the store.
 */
#include "game/friends/qr_image.h"

#include "engine/render/runtime_textures.h"
#include "game/friends/qr_encode.h"
#include "game/online/tarn_setting.h"

void QRImage::Start() {
    if (!qrImage) return;
    auto* textures = world().FindService<engine::RuntimeTextures>();
    if (!textures) return;
    shown_ = QREncode::Encode(*textures, TarnCore::Common::TarnSetting::Instance().Get(key, ""));
    qrImage->texture = shown_;
}

void QRImage::OnDestroy() {
    if (auto* textures = world().FindService<engine::RuntimeTextures>()) textures->Release(shown_);
}
