/*
 * Splits a command line into desktop options and everything else. TakeDesktopArguments walks the
 * arguments once, takes values through a small lambda and checks them with ParseNumber and
 * ParseSize. The first error ends the walk, so after an error the options and the rest cover only
 * the arguments before it.
 */
#include "backends/sdl/desktop_options.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace backends::sdl {
namespace {

// The whole text must be the number: for "60fps" from_chars stops at the f, short of the end, and
// the text is refused, as is an empty one. A failure leaves out as it was, so defaults survive.
template <class T>
bool ParseNumber(std::string_view text, T& out, T minimum, T maximum) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum) return false;
    out = value;
    return true;
}

bool ParseSize(std::string_view text, int& width, int& height) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    return ParseNumber(text.substr(0, x), width, 64, 16384) && ParseNumber(text.substr(x + 1), height, 64, 16384);
}

}  // namespace

DesktopArguments TakeDesktopArguments(const std::vector<std::string>& arguments) {
    DesktopArguments result;
    DesktopOptions& o = result.options;
    bool afterFramesGiven = false;
    for (std::size_t i = 0; i < arguments.size() && result.error.empty(); ++i) {
        const std::string& a = arguments[i];
        // Takes the next argument whatever it looks like, even one starting with dashes, and moves
        // i past it so that the loop does not read it again. The view points into the caller's
        // arguments, which outlive it.
        const auto value = [&](std::string_view name) -> std::optional<std::string_view> {
            if (i + 1 >= arguments.size()) {
                result.error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            return std::string_view(arguments[++i]);
        };
        if (a == "--window") {
            if (auto v = value(a); v && !ParseSize(*v, o.windowWidth, o.windowHeight))
                result.error = "--window wants WIDTHxHEIGHT (64..16384), not \"" + std::string(*v) + "\"";
        } else if (a == "--display-fps") {
            if (auto v = value(a); v && !ParseNumber(*v, o.displayFps, 1, 1000))
                result.error = "--display-fps wants a rate of 1 to 1000, not \"" + std::string(*v) + "\"";
        } else if (a == "--virtual-display") {
            o.virtualDisplay = true;
        } else if (a == "--screenshot") {
            if (auto v = value(a)) {
                o.screenshotFile = std::string(*v);
                if (o.screenshotFile.empty()) result.error = "--screenshot wants a file name";
            }
        } else if (a == "--after-frames") {
            // The type is spelled out because the literal 0 is an int and deduction would conflict
            // with the 64-bit field. Zero is allowed and means a screenshot before any logic step.
            if (auto v = value(a); v && !ParseNumber<std::int64_t>(*v, o.screenshotAfterFrames, 0, INT64_MAX))
                result.error = "--after-frames wants a frame count, not \"" + std::string(*v) + "\"";
            afterFramesGiven = true;
        } else if (a == "--frame-stats") {
            std::int64_t warmUp = 0;
            if (auto v = value(a); v && !ParseNumber<std::int64_t>(*v, warmUp, 0, INT64_MAX))
                result.error = "--frame-stats wants a count of warm-up frames, not \"" + std::string(*v) + "\"";
            o.frameStatsWarmUp = warmUp;
        } else if (a == "--hidden") {
            o.hidden = true;
        } else if (a == "--draw-whole") {
            o.drawWhole = true;
        } else {
            result.rest.push_back(a);
        }
    }
    // Checked after the loop, so that --after-frames may come before or after --screenshot.
    if (result.error.empty() && afterFramesGiven && o.screenshotFile.empty())
        result.error = "--after-frames needs --screenshot FILE";
    return result;
}

std::string DesktopUsage() {
    return "  --window WxH          window size (default 1280x720)\n"
           "  --display-fps N       pace the display to N frames a second (default: vsync)\n"
           "  --virtual-display     simulate the display clock (deterministic, for tests)\n"
           "  --screenshot FILE     write a PNG of the window after --after-frames N logic frames, then quit\n"
           "  --after-frames N      logic frames before the screenshot (default 1)\n"
           "  --hidden              run without showing the window\n"
           "  --frame-stats N       after N warm-up frames, time the frames and print their p50, p99 and worst\n"
           "  --draw-whole          draw every frame whole (no hidden draws left out, nothing kept from the last)\n";
}

}  // namespace backends::sdl
