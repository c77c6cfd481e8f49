// The game's screenshot tests run the real floebolt binary on their own virtual X display.
#include <gtest/gtest.h>

#include "tests/backends/sdl/xvfb_display.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new sdltest::XvfbDisplay);
    return RUN_ALL_TESTS();
}
