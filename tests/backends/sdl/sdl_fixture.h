// Shared pieces of the desktop backend's tests: a fixture with an open desktop (window, software renderer,
// fonts), temporary files, and reading a frame's pixels by screen position (origin bottom-left).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "backends/sdl/desktop_options.h"
#include "backends/sdl/sdl_desktop.h"
#include "engine/core/math.h"
#include "engine/render/render_backend.h"

namespace sdltest {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// A frame as the tests read it: positions in screen pixels from the bottom left, like the draw list's.
class Frame {
public:
    explicit Frame(engine::PixelBuffer pixels) : pixels_(std::move(pixels)) {}

    int width() const { return pixels_.width; }
    int height() const { return pixels_.height; }
    Rgba At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(pixels_.height - 1 - y) * pixels_.width + x) * 4;
        return {pixels_.rgba[i], pixels_.rgba[i + 1], pixels_.rgba[i + 2], pixels_.rgba[i + 3]};
    }
    Rgba Mean(const engine::Rect& r) const {
        long sum[4] = {0, 0, 0, 0};
        long n = 0;
        ForEach(r, [&](Rgba p) {
            sum[0] += p.r;
            sum[1] += p.g;
            sum[2] += p.b;
            sum[3] += p.a;
            ++n;
        });
        if (n == 0) return {};
        return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n),
                static_cast<int>(sum[3] / n)};
    }
    // Pixels of the rectangle within tolerance of a colour (each channel).
    int Count(const engine::Rect& r, engine::Color c, int tolerance) const {
        int n = 0;
        ForEach(r, [&](Rgba p) { n += Near(p, c, tolerance) ? 1 : 0; });
        return n;
    }
    template <class F>
    void ForEach(const engine::Rect& r, F&& f) const {
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()) && y < height(); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()) && x < width(); ++x)
                if (x >= 0 && y >= 0) f(At(x, y));
    }
    static bool Near(Rgba p, engine::Color c, int tolerance) {
        const auto close = [tolerance](int v, float f) { return std::abs(v - static_cast<int>(f * 255 + 0.5f)) <= tolerance; };
        return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
    }

private:
    engine::PixelBuffer pixels_;
};

inline std::string Show(Rgba p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " + std::to_string(p.a) + ")";
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.virtualDisplay = true;
        desktop = backends::sdl::SdlDesktop::Open(options, openError);
        ASSERT_TRUE(desktop) << openError;
        folder = std::filesystem::temp_directory_path() /
                 ("floebolt-sdl-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        desktop.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // The last frame the backend showed.
    Frame LastFrame() {
        engine::PixelBuffer pixels;
        EXPECT_TRUE(desktop->render().ReadPixels(pixels));
        return Frame(std::move(pixels));
    }

    backends::sdl::DesktopOptions options;
    std::unique_ptr<backends::sdl::SdlDesktop> desktop;
    std::string openError;
    std::filesystem::path folder;
};

}  // namespace sdltest
