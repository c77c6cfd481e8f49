/*
 * Carries pictures from a CameraSource into one texture, created at the first picture and replaced
 * at later ones. source_ doubles as the playing flag: Play sets it only after a successful start,
 * Stop clears it, and Update does nothing without it. Stop leaves the pixels and the texture
 * alone, so the last picture stays readable until the destructor releases the texture.
 */
#include "engine/platform/camera_texture.h"

#include "engine/log/log.h"
#include "engine/platform/cameras.h"
#include "engine/render/runtime_textures.h"

namespace engine {

CameraTexture::CameraTexture(World& world, int requestedWidth, int requestedHeight)
    : world_(world), requestedWidth_(requestedWidth), requestedHeight_(requestedHeight) {}

CameraTexture::~CameraTexture() {
    Stop();
    if (auto* textures = world_.FindService<RuntimeTextures>()) textures->Release(texture_);
}

bool CameraTexture::Play() {
    if (source_) return true;
    error_.clear();
    auto* cameras = world_.FindService<Cameras>();
    if (!cameras) {
        error_ = "No camera on this system.";
        return false;
    }
    auto source = cameras->Open(requestedWidth_, requestedHeight_, error_);
    if (!source) return false;
    // A source that fails here dies with the local pointer, so source_ stays null and a later Play
    // opens one afresh.
    if (!source->Start(error_)) {
        Log::Warning("camera " + source->name() + " did not start: " + error_);
        return false;
    }
    source_ = std::move(source);
    return true;
}

void CameraTexture::Stop() {
    if (!source_) return;
    source_->Stop();
    source_.reset();
}

bool CameraTexture::Update() {
    if (!source_ || !source_->NextFrame(pixels_)) return false;
    auto* textures = world_.FindService<RuntimeTextures>();
    if (!textures) return true;
    if (textures->Has(texture_)) textures->Replace(texture_, pixels_.width, pixels_.height, pixels_.rgba);
    else texture_ = textures->Create(pixels_.width, pixels_.height, pixels_.rgba);
    return true;
}

}  // namespace engine
