// Where a live camera picture comes from: a video device, or a still picture standing in for one.
#pragma once

#include <string>

#include "engine/render/render_backend.h"

namespace engine {

class CameraSource {
public:
    virtual ~CameraSource() = default;

    // Starts the stream; false with the reason in error.
    virtual bool Start(std::string& error) = 0;
    virtual void Stop() = 0;
    // Writes the newest picture into out (its storage reused) when one came since the last call; never
    // waits for one.
    virtual bool NextFrame(PixelBuffer& out) = 0;
    // Degrees the picture must turn to stand upright, and whether it comes upside down.
    virtual int rotationAngle() const { return 0; }
    virtual bool verticallyMirrored() const { return false; }
    // What the player is told the picture comes from ("/dev/video0", a file name).
    virtual std::string name() const = 0;
};

}  // namespace engine
