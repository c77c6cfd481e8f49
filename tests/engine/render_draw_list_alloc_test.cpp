// Steady-state frames allocate nothing: building and showing the draw lists of a 2,000-sprite world, and
// running frames with particles and sounds. Counted with a replaced global operator new (this binary's
// only replacement: another test that needs the count declares heap::Allocations()).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "backends/headless/null_audio_backend.h"
#include "backends/headless/null_render_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/media_services.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/allocation_counter.h"

namespace {

using engine::Color;

// Runs a 2,000-sprite world with particles, a UI pass and sound on null backends, and requires
// that heap::Allocations() stands still over 100 frames once the scene has warmed up. The
// constructor builds the whole scene, so the tests only have to draw it. One test redraws an
// unchanged world with RenderFrame alone; the other goes through Frame, which also steps the world
// and starts sounds. Both take their baseline after the warm-up, since lists and pools may still
// grow before it.
class SteadyFrameTest : public ::testing::Test {
protected:
    SteadyFrameTest() {
        device.Open({});
        engine::AddMediaServices(world, &screen, &device);
        render = &world.Get<engine::RenderSystem>();

        auto& eye = world.CreateObject("Main Camera");
        eye.SetTag(engine::Camera::kMainCameraTag);
        eye.AddComponent<engine::Camera>();
        world.CreateObject("Sunlight").AddComponent<engine::Light>().color = Color::Hex(0xfff4e0);
        auto& ambient = world.Get<engine::RenderSettings>();
        ambient.ambientSkyColor = Color::Hex(0x8899cc);

        std::vector<std::shared_ptr<engine::Material>> materials;
        for (int i = 0; i < 10; ++i) materials.push_back(std::make_shared<engine::Material>());
        // 40 blocks of 50 sprites: a parent and 49 children each, in view, in mixed orders and depths.
        for (int block = 0; block < 40; ++block) {
            auto& parent = world.CreateObject("Block");
            // Blocks run from x -8 to 7.6 and their pieces climb from y -4 to 3.68. All of them
            // must stay in view, because a culled sprite would break the exact count of 2,000
            // quads.
            parent.transform().SetLocalPosition({-8.0f + 0.4f * static_cast<float>(block), -4, 0});
            parent.AddComponent<engine::SpriteRenderer>("Sprites/Block");
            for (int i = 0; i < 49; ++i) {
                auto& piece = world.CreateObject("Piece", &parent);
                // Depth, order, material and picture repeat with different periods, so creation
                // order is not drawing order and the sort has real work. Piece 8, for example,
                // gets z 1, order 3, material 8 and the snow picture.
                piece.transform().SetLocalPosition({0, 0.16f * static_cast<float>(i), static_cast<float>(i % 7)});
                auto& r = piece.AddComponent<engine::SpriteRenderer>(i % 2 ? "Sprites/Fish" : "Sprites/Snow");
                r.sortingOrder = i % 5;
                r.sharedMaterial = materials[static_cast<std::size_t>(i % 10)];
            }
        }
        // At 60 particles a second living 0.4 seconds, each system settles near 24 live ones,
        // below the 32 it is built with.
        for (int i = 0; i < 4; ++i) {
            auto& dust = world.CreateObject("Dust").AddComponent<engine::ParticleSystem>(32);
            dust.emissionRate = 60;
            dust.startLifetime = 0.4f;
        }
        render->SetUiPass([](engine::DrawList& out) {
            out.Add(engine::RoundedRectCommand{{20, 640, 300, 60}, 12, Color::Hex(0x203040, 0.8f)});
            out.Add(engine::TextCommand{"000012345", {40, 650}, 40, Color::White()});
        });

        auto& music = world.CreateObject("Music").AddComponent<engine::AudioSource>();
        music.clip = engine::AudioClip::Create("Sounds/Main", 1, 44100, std::vector<float>(44100, 0.1f));
        music.loop = true;
        music.Play();
        effects = &world.CreateObject("Effects").AddComponent<engine::AudioSource>();
        effects->playOnAwake = false;
        blip = engine::AudioClip::Create("Sounds/Fish", 1, 44100, std::vector<float>(4410, 0.1f));
    }

    void Frame(int index) {
        if (index % 10 == 0) effects->PlayOneShot(blip, 0.7f);
        world.Step();
        render->RenderFrame();
    }

    // The backends are declared before the world, which is given pointers to them, so they are
    // destroyed after it.
    backends::headless::NullRenderBackend screen;
    backends::headless::NullAudioBackend device;
    engine::World world;
    engine::RenderSystem* render = nullptr;
    engine::AudioSource* effects = nullptr;
    std::shared_ptr<const engine::AudioClip> blip;
};

TEST_F(SteadyFrameTest, BuildingDrawListsOfTwoThousandSpritesAllocatesNothing) {
    const long long first = heap::Allocations();
    ASSERT_TRUE(render->RenderFrame());  // the first frame grows the lists to the frame's size
    // Without this check a counter that never moves would let the zero below pass.
    ASSERT_GT(heap::Allocations() - first, 0) << "the counter sees allocations";
    // One clear, 2,000 sprites, and the rectangle and text of the UI pass make 2,003. The world
    // has not stepped yet.
    ASSERT_GE(render->lastFrame().size(), 2003u);

    const long long before = heap::Allocations();
    for (int i = 0; i < 100; ++i) render->RenderFrame();
    EXPECT_EQ(heap::Allocations() - before, 0);
    EXPECT_EQ(screen.lastFrame().quads, 2000);
    // The warm-up frame and the 100 measured ones.
    EXPECT_EQ(screen.total().frames, 101);
}

TEST_F(SteadyFrameTest, FramesWithParticlesAndSoundsAllocateNothing) {
    for (int i = 0; i < 60; ++i) Frame(i);  // particle pools fill, one-shot voices come and go

    const long long before = heap::Allocations();
    for (int i = 0; i < 100; ++i) Frame(i);
    EXPECT_EQ(heap::Allocations() - before, 0);
    EXPECT_GT(screen.lastFrame().quads, 2000);
    // The music is one voice. One-shots start at indices 0 to 50 in the warm-up, which is 6, and
    // at 0 to 90 in the measured loop, which is 10.
    EXPECT_GE(device.voicesStarted(), 17);
}

}  // namespace
