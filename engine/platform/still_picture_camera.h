// A picture file playing as a camera that never moves: the desktop's camera where no device exists. The
// picture is read when the camera starts and again whenever another one is chosen.
#pragma once

#include <string>

#include "engine/platform/camera_source.h"

namespace engine {

class Cameras;

class StillPictureCamera : public CameraSource {
public:
    explicit StillPictureCamera(const Cameras& cameras) : cameras_(cameras) {}

    bool Start(std::string& error) override;
    void Stop() override { playing_ = false; }
    bool NextFrame(PixelBuffer& out) override;
    std::string name() const override;

private:
    bool Load(std::string& error);

    const Cameras& cameras_;
    PixelBuffer picture_;
    int shownVersion_ = -1;  // the stand-in's version last read
    bool fresh_ = false;     // read and not yet handed out
    bool playing_ = false;
};

}  // namespace engine
