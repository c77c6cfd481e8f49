// Screenshots of the real game: each scene of a launch (the title in a locale, a bot run at a given frame, a
// scripted pause or end of run) is played once by the floebolt binary with --screenshot, and its PNG and
// printed summary are kept for every test that looks at it. Pixels are read by screen position from the
// bottom left, as the draw list places them.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_backend.h"

namespace engine {
class Prefs;
}

namespace screens {

// The colours of the game's art and UI.
constexpr engine::Color kGreenButton = engine::Color::Hex(0x3cc46a);
constexpr engine::Color kBlueButton = engine::Color::Hex(0x3a9cf0);
constexpr engine::Color kOrangeButton = engine::Color::Hex(0xff9a2e);
constexpr engine::Color kGold = engine::Color::Hex(0xffc83d);
constexpr engine::Color kPanel = engine::Color::Hex(0xeaf4fc);
constexpr engine::Color kInk = engine::Color::Hex(0x1b2238);
constexpr engine::Color kHeroBack = engine::Color::Hex(0x2e3d5c);
constexpr engine::Color kScarf = engine::Color::Hex(0x2d8cf0);
constexpr engine::Color kFishBlue = engine::Color::Hex(0x3aa0f0);
constexpr engine::Color kFishTeal = engine::Color::Hex(0x2cc7a8);
constexpr engine::Color kWhite = engine::Color::White();

struct Rgb {
    int r = 0, g = 0, b = 0;
    int brightness() const { return (r + g + b) / 3; }
};

class Shot {
public:
    Shot() = default;
    Shot(engine::PixelBuffer pixels, std::string output) : pixels_(std::move(pixels)), output_(std::move(output)) {}

    bool valid() const { return pixels_.width > 0; }
    int width() const { return pixels_.width; }
    int height() const { return pixels_.height; }
    const std::string& output() const { return output_; }  // what the game printed (its run summary)
    const engine::PixelBuffer& pixels() const { return pixels_; }  // RGBA rows from the top

    Rgb At(int x, int y) const;
    Rgb Mean(const engine::Rect& r) const;
    // Pixels of the rectangle within `tolerance` of the colour on every channel.
    int Count(const engine::Rect& r, engine::Color c, int tolerance) const;
    // Share (0..1) of the rectangle's pixels near the colour.
    double Share(const engine::Rect& r, engine::Color c, int tolerance) const;
    // Pixels of the rectangle that differ by more than `tolerance` on some channel between two shots.
    int Differing(const Shot& other, const engine::Rect& r, int tolerance) const;

private:
    engine::PixelBuffer pixels_;
    std::string output_;
};

// The launch arguments of a scene; the same arguments give the same shot, made once per test program.
const Shot& Take(const std::vector<std::string>& arguments);

// A data folder of the shots' folder with a preference store filled by `fill` (a launch passes it with
// "--data-dir"), so that a shot can start from a player's stored progress.
std::string DataFolder(const std::string& name, const std::function<void(engine::Prefs&)>& fill);

// Writes a scripted input file into the shots' folder and returns its path.
std::string ScriptFile(const std::string& name, const std::string& text);

}  // namespace screens
