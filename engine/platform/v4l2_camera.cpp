/*
 * Streams pictures from a V4L2 device through memory-mapped buffers shared with the driver. Start
 * agrees on a format, maps and queues the buffers and turns the stream on; NextFrame takes filled
 * buffers, converts them to RGBA and queues them again. Stop undoes whatever part of Start was
 * done, which is why Start's failures, a restart and the destructor all use it.
 */
#include "engine/platform/v4l2_camera.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <system_error>

#include "engine/image/jpeg_image.h"

namespace engine {
namespace {

// A signal can interrupt the call before it has done its work; only that case is retried, other
// errors go to the caller.
int Ioctl(int fd, unsigned long request, void* argument) {
    int result;
    do result = ioctl(fd, request, argument);
    while (result == -1 && errno == EINTR);
    return result;
}

std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

std::uint8_t Clamp8(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// YUYV 4:2:2 (two pixels in four bytes) to RGBA, BT.601 limited range.
void FromYuyv(std::span<const std::uint8_t> frame, int width, int height, PixelBuffer& out) {
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Bounded by both the bytes received and the pixels wanted, so a short frame is not read past
    // its end. A full 640 × 480 frame has 614400 bytes and gives 153600 pairs.
    const std::size_t pairs = std::min(frame.size() / 4, static_cast<std::size_t>(width) * height / 2);
    for (std::size_t i = 0; i < pairs; ++i) {
        const std::uint8_t* p = &frame[i * 4];
        // Bytes 0 and 2 are the brightness of the two pixels; bytes 1 and 3 are the colour they
        // share, centred on 128.
        const int u = p[1] - 128, v = p[3] - 128;
        for (int k = 0; k < 2; ++k) {
            const int c = 298 * (p[k * 2] - 16);
            std::uint8_t* o = &out.rgba[(i * 2 + k) * 4];
            // Factors are scaled by 256, and adding 128 before the shift rounds. With neutral
            // colour, brightness 235 gives c = 65262 and (65262 + 128) >> 8 = 255; brightness 16
            // gives 0.
            o[0] = Clamp8((c + 409 * v + 128) >> 8);
            o[1] = Clamp8((c - 100 * u - 208 * v + 128) >> 8);
            o[2] = Clamp8((c + 516 * u + 128) >> 8);
            o[3] = 255;
        }
    }
}

bool IsCaptureDevice(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    v4l2_capability caps{};
    // device_caps describes this node, capabilities the whole device; the latter is used only when
    // the driver leaves device_caps at zero. One webcam may have several nodes, not all of which
    // capture video.
    const bool ok = Ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0 &&
                    ((caps.device_caps ? caps.device_caps : caps.capabilities) & V4L2_CAP_VIDEO_CAPTURE) &&
                    ((caps.device_caps ? caps.device_caps : caps.capabilities) & V4L2_CAP_STREAMING);
    close(fd);
    return ok;
}

}  // namespace

std::vector<std::filesystem::path> FindVideoDevices(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    // With the error code passed, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("video", 0) == 0 && IsCaptureDevice(entry.path())) found.push_back(entry.path());
    }
    // Directory order is unspecified, and Cameras::Open takes the first entry. The order is by
    // text, so "video10" comes before "video2".
    std::sort(found.begin(), found.end());
    return found;
}

V4l2Camera::V4l2Camera(std::filesystem::path device, int width, int height)
    : device_(std::move(device)), requestedWidth_(width), requestedHeight_(height) {}

V4l2Camera::~V4l2Camera() { Stop(); }

bool V4l2Camera::Start(std::string& error) {
    Stop();
    fd_ = open(device_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        error = Why("cannot open " + device_.string());
        return false;
    }
    const auto fail = [&](const std::string& what) {
        // The message is built before Stop, whose own system calls could overwrite errno.
        error = Why(device_.string() + ": " + what);
        Stop();
        return false;
    };
    // YUYV first (every webcam has it), MJPEG when the device refuses it.
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = static_cast<std::uint32_t>(requestedWidth_);
    format.fmt.pix.height = static_cast<std::uint32_t>(requestedHeight_);
    format.fmt.pix.field = V4L2_FIELD_NONE;
    bool chosen = false;
    for (const std::uint32_t pixels : {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG}) {
        format.fmt.pix.pixelformat = pixels;
        // The driver may accept the call yet substitute another pixel format, so the one it wrote
        // back is compared. It may adjust the size as well, hence width_ and height_ are read from
        // the answer.
        if (Ioctl(fd_, VIDIOC_S_FMT, &format) == 0 && format.fmt.pix.pixelformat == pixels) {
            chosen = true;
            break;
        }
    }
    if (!chosen) return fail("gives neither YUYV nor MJPEG pictures");
    width_ = static_cast<int>(format.fmt.pix.width);
    height_ = static_cast<int>(format.fmt.pix.height);
    format_ = format.fmt.pix.pixelformat;
    if (width_ <= 0 || height_ <= 0 || width_ > 4096 || height_ > 4096) return fail("gives pictures of an unusable size");

    v4l2_requestbuffers request{};
    request.count = 4;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    // The driver may grant a different count than asked. With two or more, it can fill one while
    // NextFrame reads another.
    if (Ioctl(fd_, VIDIOC_REQBUFS, &request) != 0 || request.count < 2) return fail("no capture buffers");
    for (std::uint32_t i = 0; i < request.count; ++i) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = i;
        if (Ioctl(fd_, VIDIOC_QUERYBUF, &buffer) != 0) return fail("cannot query a capture buffer");
        void* start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
        if (start == MAP_FAILED) return fail("cannot map a capture buffer");
        // Stored before queueing, so that a failure on the next line still gets it unmapped by
        // Stop. Its position equals the driver's buffer index, which NextFrame relies on.
        buffers_.push_back({start, buffer.length});
        if (Ioctl(fd_, VIDIOC_QBUF, &buffer) != 0) return fail("cannot queue a capture buffer");
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Ioctl(fd_, VIDIOC_STREAMON, &type) != 0) return fail("cannot start the stream");
    streaming_ = true;
    return true;
}

void V4l2Camera::Stop() {
    if (fd_ >= 0 && streaming_) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        Ioctl(fd_, VIDIOC_STREAMOFF, &type);
    }
    streaming_ = false;
    // Runs even when the stream never started, since a failed Start may have mapped some buffers
    // already.
    for (const Buffer& b : buffers_) munmap(b.start, b.length);
    buffers_.clear();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool V4l2Camera::NextFrame(PixelBuffer& out) {
    if (!streaming_) return false;
    // Take every finished buffer, keep the newest picture, give the rest straight back.
    bool got = false;
    // If three buffers are ready, each is converted into out in turn and the last one stays.
    while (true) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (Ioctl(fd_, VIDIOC_DQBUF, &buffer) != 0) break;  // EAGAIN: nothing more yet
        // Damaged buffers are skipped, and a JPEG that cannot be decoded leaves out as it was.
        if (buffer.index < buffers_.size() && !(buffer.flags & V4L2_BUF_FLAG_ERROR)) {
            const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(buffers_[buffer.index].start),
                                                      std::min<std::size_t>(buffer.bytesused, buffers_[buffer.index].length));
            if (format_ == V4L2_PIX_FMT_YUYV) {
                FromYuyv(bytes, width_, height_, out);
                got = true;
            } else if (const auto picture = DecodeJpeg(bytes)) {
                ToPixels(*picture, out);
                got = true;
            }
        }
        // Must follow the conversion, as the driver may overwrite the buffer from here on. Skipped
        // buffers go back too; otherwise the driver would run out of them.
        Ioctl(fd_, VIDIOC_QBUF, &buffer);
    }
    return got;
}

}  // namespace engine
