// The live camera as a texture: Play opens the camera Cameras gives, each Update puts its newest picture
// into a run-time texture (RuntimeTextures) that a RawImage shows, and Stop ends it. The pixels of the
// picture shown stay readable for decoding (QR codes).
#pragma once

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/camera_source.h"
#include "engine/render/render_backend.h"
#include "engine/ui/raw_image.h"

namespace engine {

class CameraTexture {
public:
    // Asks for about requestedWidth × requestedHeight; the camera may give another size.
    CameraTexture(World& world, int requestedWidth, int requestedHeight);
    ~CameraTexture();  // stops and releases the texture
    CameraTexture(const CameraTexture&) = delete;
    CameraTexture& operator=(const CameraTexture&) = delete;

    // False, with the reason for the player in error(), when there is no camera or it does not start.
    bool Play();
    void Stop();
    bool isPlaying() const { return source_ != nullptr; }
    // Once a frame: the newest picture into the texture; true when a new one came.
    bool Update();

    // 0 until the first picture came.
    TextureId texture() const { return texture_; }
    int width() const { return pixels_.width; }
    int height() const { return pixels_.height; }
    const PixelBuffer& pixels() const { return pixels_; }
    int videoRotationAngle() const { return source_ ? source_->rotationAngle() : 0; }
    bool videoVerticallyMirrored() const { return source_ && source_->verticallyMirrored(); }
    // What the picture comes from ("/dev/video0", a file name); empty while stopped.
    std::string deviceName() const { return source_ ? source_->name() : std::string(); }
    const std::string& error() const { return error_; }

private:
    World& world_;
    int requestedWidth_;
    int requestedHeight_;
    std::unique_ptr<CameraSource> source_;
    PixelBuffer pixels_;
    TextureId texture_ = 0;
    std::string error_;
};

}  // namespace engine
