#include "engine/platform/cameras.h"

#include "engine/platform/file_drops.h"
#include "engine/platform/still_picture_camera.h"
#include "engine/platform/v4l2_camera.h"

namespace engine {

Cameras::Cameras(World& world, std::filesystem::path stillPicture, std::filesystem::path deviceFolder)
    : world_(world), stillPicture_(std::move(stillPicture)), deviceFolder_(std::move(deviceFolder)) {
    // A picture dropped on the window is what the stand-in camera sees from then on.
    if (auto* drops = world_.FindService<FileDrops>())
        dropToken_ = drops->OnFileDropped.Subscribe([this](const std::filesystem::path& file) { SetStillPicture(file); });
}

Cameras::~Cameras() {
    // The subscribed handler captures this, so it must not stay registered after destruction.
    if (auto* drops = world_.FindService<FileDrops>()) drops->OnFileDropped.Unsubscribe(dropToken_);
}

void Cameras::SetStillPicture(std::filesystem::path file) {
    stillPicture_ = std::move(file);
    // Goes up even for an unchanged path, so dropping an edited file again makes a playing still
    // camera reread it.
    ++stillPictureVersion_;
}

std::unique_ptr<CameraSource> Cameras::Open(int width, int height, std::string& error) const {
    const auto devices = FindVideoDevices(deviceFolder_);
    if (!devices.empty()) return std::make_unique<V4l2Camera>(devices.front(), width, height);
    if (!stillPicture_.empty()) return std::make_unique<StillPictureCamera>(*this);
    error = "No camera found: there is no video device, and no picture was chosen to stand in for one "
            "(drop a picture on the window, or start with --camera-picture FILE).";
    return nullptr;
}

}  // namespace engine
