// The device camera as the game sees it. On the desktop: the first V4L2 capture device (/dev/video*),
// and where there is none, a picture standing in for the camera (a file given at start, or the last
// image dropped on the window), shown as a still camera picture. The desktop asks no permission.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/world.h"
#include "engine/platform/camera_source.h"

namespace engine {

class Cameras : public WorldService {
public:
    // stillPicture: the stand-in picture, or empty; deviceFolder: where video devices are looked for.
    explicit Cameras(World& world, std::filesystem::path stillPicture = {}, std::filesystem::path deviceFolder = "/dev");
    ~Cameras() override;
    Cameras(const Cameras&) = delete;
    Cameras& operator=(const Cameras&) = delete;

    // A desktop has no camera permission to ask for.
    bool permissionGranted() const { return true; }

    // The picture a still camera shows; a camera already playing it turns to the new one.
    void SetStillPicture(std::filesystem::path file);
    const std::filesystem::path& stillPicture() const { return stillPicture_; }
    int stillPictureVersion() const { return stillPictureVersion_; }

    // The camera to play: the first video device, else the still picture. Null, with a sentence for the
    // player in error, when there is neither.
    std::unique_ptr<CameraSource> Open(int width, int height, std::string& error) const;

private:
    World& world_;
    std::filesystem::path stillPicture_;
    std::filesystem::path deviceFolder_;
    int stillPictureVersion_ = 0;
    EventToken dropToken_ = 0;
};

}  // namespace engine
