/*
 * Turns camera pictures into QR texts and hands them to listeners. Active borrows the camera and
 * registers one callback, Update then refreshes the picture, counts frames down to a decode and
 * raises the event once per text, and Disable lets go of both. Update does nothing unless the
 * scanner is active and has a camera.
 */
#include "game/friends/qr_decode.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

void QRDecode::Active(engine::CameraTexture& tex, std::function<void(const std::string&)> callback) {
    if (isActive) return;
    cameraTexture = &tex;
    if (callback) callbackToken_ = receiveQR.Subscribe(std::move(callback));
    isActive = true;
    if (imageTransform) baseRotation = imageTransform->gameObject().transform().localEulerAngles();
    camHeight = tex.height();
    FitPreview();
}

void QRDecode::Disable() {
    if (!isActive) return;
    cameraTexture = nullptr;
    receiveQR.Unsubscribe(callbackToken_);
    callbackToken_ = 0;
    isActive = false;
}

std::vector<std::string> QRDecode::DecodeFrame() {
    if (!cameraTexture) return {};
    const engine::PixelBuffer& frame = cameraTexture->pixels();
    engine::LuminanceOf(frame.rgba, frame.width, frame.height, luminance_);
    ++decodeAttempts_;
    return engine::DecodeQrCodes(luminance_);
}

void QRDecode::Update() {
    if (!isActive || !cameraTexture) return;
    cameraTexture->Update();  // the preview shows the newest picture every frame
    // The countdown runs 10, 9, ... 0, -1: one decode in eleven frames, on the main thread.
    updateDelay -= 1;
    if (updateDelay < 0) {
        // Rearmed before the early returns below, so the next attempt waits a full countdown
        // either way.
        updateDelay = DelayCount;
        if (!cameraTexture->isPlaying()) return;
        for (const std::string& text : DecodeFrame()) {
            receiveQR.Invoke(text);
            // Disable nulls cameraTexture, which the lines below dereference, so the method must
            // end here.
            if (!isActive) return;  // a handler closed the scanner
        }
    }
    if (imageTransform)
        imageTransform->gameObject().transform().SetLocalEulerAngles({0, 0, static_cast<float>(cameraTexture->videoRotationAngle())});
    if (cameraTexture->height() != camHeight) {
        camHeight = cameraTexture->height();
        FitPreview();
    }
}

void QRDecode::FitPreview() {
    // A camera without a size yet leaves the preview as it was; Update fits it once the height
    // changes, say from 0 to 720.
    if (!imageTransform || !cameraTexture || cameraTexture->width() <= 0 || cameraTexture->height() <= 0) return;
    imageTransform->sizeDelta = {static_cast<float>(cameraTexture->width()), static_cast<float>(cameraTexture->height())};
}
