// A private X display for the desktop backend's tests: starts Xvfb on a free display number (Xvfb picks it
// and reports it through -displayfd), points DISPLAY at it, selects SDL's software renderer and dummy
// sound, and stops the server at the end. FLOEBOLT_TEST_DISPLAY=keep runs on the display already set.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

namespace sdltest {

class XvfbDisplay : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    pid_t server_ = -1;
};

}  // namespace sdltest
