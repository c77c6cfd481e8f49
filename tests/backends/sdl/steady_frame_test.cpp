// Once the scene is built and drawn, desktop frames allocate nothing of ours: events, logic steps, the draw
// list, cached art and text, rounded panels, presenting. Counted with a replaced global operator new (the
// only replacement in this binary; SDL's own malloc calls are not counted).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "backends/sdl/desktop_loop.h"
#include "tests/backends/sdl/demo_scene.h"
#include "tests/backends/sdl/sdl_fixture.h"
#include "tests/support/allocation_counter.h"

namespace sdltest {
namespace {

TEST_F(DesktopTest, SteadyDesktopFramesOfTheDemoSceneAllocateNothing) {
    engine::World world;
    AddDemoServices(world, &desktop->render(), &desktop->audio(), FLOEBOLT_CONTENT_DIR "/art");
    BuildDemoScene(world);
    backends::sdl::DesktopOptions o = options;
    o.displayFps = 144;  // frames with and without logic steps
    backends::sdl::DesktopLoop loop(world, *desktop, o);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(loop.RunFrame());
    const long long before = heap::Allocations();
    for (int i = 0; i < 144; ++i) ASSERT_TRUE(loop.RunFrame());
    EXPECT_EQ(heap::Allocations() - before, 0);
    EXPECT_EQ(world.time().frameCount, 72);
}

}  // namespace
}  // namespace sdltest
