// A video device through V4L2 (Linux webcams): YUYV or MJPEG frames through memory-mapped buffers, read
// without blocking.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/camera_source.h"

namespace engine {

// The capture devices among folder's video* entries, in name order ("/dev/video0", ...).
std::vector<std::filesystem::path> FindVideoDevices(const std::filesystem::path& folder = "/dev");

class V4l2Camera : public CameraSource {
public:
    // Asks the device for about width × height; it may give another size.
    V4l2Camera(std::filesystem::path device, int width, int height);
    ~V4l2Camera() override;
    V4l2Camera(const V4l2Camera&) = delete;
    V4l2Camera& operator=(const V4l2Camera&) = delete;

    bool Start(std::string& error) override;
    void Stop() override;
    bool NextFrame(PixelBuffer& out) override;
    std::string name() const override { return device_.string(); }

private:
    struct Buffer {
        void* start = nullptr;
        std::size_t length = 0;
    };

    std::filesystem::path device_;
    int requestedWidth_;
    int requestedHeight_;
    int fd_ = -1;
    int width_ = 0;
    int height_ = 0;
    std::uint32_t format_ = 0;
    std::vector<Buffer> buffers_;
    bool streaming_ = false;
};

}  // namespace engine
