// Reads QR codes from the live camera picture while scanning: every eleventh frame the camera's picture
// is turned into a luminance image and searched, and each text found raises receiveQR (whatever it holds:
// the listener decides what a friend link is). Every frame the camera's newest picture goes to its texture
// and the preview follows the camera's rotation and size. The friends screen holds it as its scanner.
#pragma once

#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/image/qr_code.h"
#include "engine/platform/camera_texture.h"
#include "engine/ui/rect_transform.h"
#include "game/common/tarn_singleton_behaviour.h"

class QRDecode : public TarnSingletonBehaviour<QRDecode> {
public:
    static constexpr float DelayCount = 10.0f;  // frames between decode attempts

    engine::RectTransform* imageTransform = nullptr;  // the preview showing the camera picture (scene)
    engine::CameraTexture* cameraTexture = nullptr;   // the camera being read; not owned
    engine::Event<const std::string&> receiveQR;      // the text of every QR code found
    float updateDelay = DelayCount;
    bool isActive = false;
    int camHeight = 0;
    engine::Vector3 baseRotation;  // the preview's rotation when scanning started (euler degrees)

    // Starts scanning tex, with callback hearing every text found. Nothing happens while already active,
    // so the callback is never registered twice.
    void Active(engine::CameraTexture& tex, std::function<void(const std::string&)> callback);
    // Stops scanning and drops the callback Active registered.
    void Disable();

    void Update() override;

    // Texts of the QR codes in the camera's current picture (what a decode attempt does).
    std::vector<std::string> DecodeFrame();
    int decodeAttempts() const { return decodeAttempts_; }

private:
    void FitPreview();

    engine::LuminanceImage luminance_;
    engine::EventToken callbackToken_ = 0;
    int decodeAttempts_ = 0;
};
