/*
 * Checks that Step(3) brings a new world's frame count to three.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

TEST(World, StepsAdvanceFrames) {
    engine::World world;
    world.Step(3);
    EXPECT_EQ(world.time().frameCount, 3);
}
