/*
 * Hands out a file's picture once per load, not once per frame: Load sets fresh_, and NextFrame
 * clears it when it copies the picture out. A change of picture is noticed by comparing version
 * numbers with Cameras, at the next NextFrame.
 */
#include "engine/platform/still_picture_camera.h"

#include "engine/image/image_file.h"
#include "engine/log/log.h"
#include "engine/platform/cameras.h"
#include "engine/render/runtime_textures.h"

namespace engine {

bool StillPictureCamera::Load(std::string& error) {
    // Recorded before the read, so an unreadable file is tried and logged once, not again at every
    // frame.
    shownVersion_ = cameras_.stillPictureVersion();
    auto picture = ReadImageFile(cameras_.stillPicture(), error, RuntimeTextures::kMaxSide);
    if (!picture) return false;
    picture_ = std::move(*picture);
    fresh_ = true;
    return true;
}

bool StillPictureCamera::Start(std::string& error) {
    if (!Load(error)) return false;
    playing_ = true;
    return true;
}

bool StillPictureCamera::NextFrame(PixelBuffer& out) {
    if (!playing_) return false;
    if (shownVersion_ != cameras_.stillPictureVersion()) {
        // Another picture was chosen while playing: show it, or keep the old one when it cannot be read.
        if (std::string error; !Load(error)) Log::Warning("camera picture not changed: " + error);
    }
    if (!fresh_) return false;
    fresh_ = false;
    out = picture_;
    return true;
}

std::string StillPictureCamera::name() const { return cameras_.stillPicture().filename().string(); }

}  // namespace engine
