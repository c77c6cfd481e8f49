// A small scene that shows what the desktop backend draws, without the game: the day sky, the hero, a
// tinted sprite, a plain box, a turned box, a rounded UI panel with a Latin and a Chinese label. The demo
// program shows it in a window; the tests take screenshots of it and check the regions below.
#pragma once

#include <filesystem>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {
class AudioBackend;
class RenderBackend;
}  // namespace engine

namespace sdltest {

// Where things land on a 1280 × 720 screen, in pixels from the bottom left.
struct DemoLayout {
    static constexpr engine::Rect kTinted{4 * 72 + 640 - 72, 2 * 72 + 360 - 72, 144, 144};  // the sky tinted red
    static constexpr engine::Rect kPlainBox{-6 * 72 + 640 - 36, -3 * 72 + 360 - 36, 72, 72}; // untextured, dark blue
    static constexpr engine::Rect kPanel{40, 560, 520, 140};                                 // rounded UI panel
    static constexpr engine::Rect kLatinLine{64, 630, 440, 50};                              // "Score 12,345"
    static constexpr engine::Rect kChineseLine{64, 575, 440, 50};                            // "分数 你好世界"
    static constexpr engine::Rect kBlankSky{700, 600, 300, 60};                              // only sky
    static constexpr engine::Color kBoxColor = engine::Color::Hex(0x203c9c);
    static constexpr engine::Color kPanelColor = engine::Color::Hex(0x1e2a44, 0.85f);
    static constexpr engine::Color kTextColor = engine::Color::Hex(0xffd24a);
};

inline constexpr const char* kLatinLabel = "Score 12,345";
inline constexpr const char* kChineseLabel = "分数 你好世界";

// Adds what the demo world needs, in frame order: input, drawing and sound on the given backends, a
// resource registry with the demo's sprites from artFolder (content/art), and the demo's UI pass.
void AddDemoServices(engine::World& world, engine::RenderBackend* render, engine::AudioBackend* audio,
                     const std::filesystem::path& artFolder);
void BuildDemoScene(engine::World& world);

}  // namespace sdltest
