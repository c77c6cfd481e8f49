// The size of the game's screen: set by the backend (window size, headless default), read by the game and UI.
#pragma once

#include "engine/core/world.h"

namespace engine {

class Screen : public WorldService {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    int width = kDefaultWidth;    // pixels
    int height = kDefaultHeight;  // pixels
    float dpi = 96;               // pixels per inch, where the backend knows it

    // The screen of a world, or the default size when the world has no Screen service.
    static Screen Of(const World& world) {
        const Screen* screen = world.FindService<Screen>();
        return screen ? *screen : Screen{};
    }
};

}  // namespace engine
