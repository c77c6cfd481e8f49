// Once the scene is built and drawn, desktop frames allocate nothing of ours: events, logic steps, the draw
// list, cached art and text, rounded panels, presenting. Counted with a replaced global operator new (the
// only replacement in this binary; SDL's own malloc calls are not counted).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "backends/sdl/desktop_loop.h"
#include "tests/sdl/demo_scene.h"
#include "tests/sdl/sdl_fixture.h"

namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

// GCC pairs the replaced operators with free() and warns, wrongly, for these replacements.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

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
    const long long before = gAllocations.load();
    for (int i = 0; i < 144; ++i) ASSERT_TRUE(loop.RunFrame());
    EXPECT_EQ(gAllocations.load() - before, 0);
    EXPECT_EQ(world.time().frameCount, 72);
}

}  // namespace
}  // namespace sdltest
