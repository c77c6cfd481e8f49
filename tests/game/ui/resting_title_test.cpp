// The title left alone draws slower: after five quiet seconds on it, every other frame, after thirty every
// third; a touch, a key or a popup brings full rate back in the very next frame; a run is never slowed.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "game/ui/stat_ui.h"
#include "tests/game/ui/screens_world.h"

namespace ui_test {
namespace {

// Frames drawn out of the next `frames` displayed ones, one logic step each.
int DrawnOf(ScreensWorld& game, int frames) {
    auto& render = game.world->Get<engine::RenderSystem>();
    int drawn = 0;
    for (int i = 0; i < frames; ++i) {
        game.Step();
        drawn += render.RenderFrame() ? 1 : 0;
    }
    return drawn;
}

TEST(RestingTitle, RestsAfterFiveQuietSecondsAndWakesAtOnce) {
    ScreensWorld game;
    auto& render = game.world->Get<engine::RenderSystem>();
    auto& input = game.world->Get<engine::Input>();
    ASSERT_TRUE(game.Shown("TitleUI"));
    // The first half second the title is not yet ready to start: quiet counts from there.
    const int early = ScreensWorld::Frames(0.5 + 4.9);
    EXPECT_EQ(DrawnOf(game, early), early) << "full rate before five quiet seconds";
    game.Seconds(0.2);
    EXPECT_TRUE(render.resting());
    EXPECT_EQ(DrawnOf(game, 60), 30) << "every other frame";

    // Each way of waking: full rate in the very next frame, and five quiet seconds again before resting.
    struct Case {
        const char* what;
        void (*wake)(engine::Input&);
        void (*settle)(engine::Input&);
    };
    const Case cases[] = {
        {"a touch", [](engine::Input& in) { in.BeginTouch(0, {900, 150}); }, [](engine::Input& in) { in.EndTouch(0, {900, 150}); }},
        {"a key", [](engine::Input& in) { in.KeyDown(engine::Key::Space); }, [](engine::Input& in) { in.KeyUp(engine::Key::Space); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(render.resting());
        DrawnOf(game, 1);  // wherever the rest's count stands
        c.wake(input);
        EXPECT_EQ(DrawnOf(game, 1), 1) << "drawn in the next frame";
        EXPECT_FALSE(render.resting());
        EXPECT_EQ(game.world->time().renderFrameInterval, 1) << "a touch on no button";
        c.settle(input);
        EXPECT_EQ(DrawnOf(game, ScreensWorld::Frames(4.5)), ScreensWorld::Frames(4.5));
        game.Seconds(0.7);
        EXPECT_TRUE(render.resting());
    }

    // A popup keeps the title awake for as long as it is shown.
    ASSERT_NE(StatUI::Instance().root, nullptr);
    engine::SetActive(StatUI::Instance().root, true);
    EXPECT_EQ(DrawnOf(game, 1), 1);
    EXPECT_EQ(DrawnOf(game, ScreensWorld::Frames(8)), ScreensWorld::Frames(8));
    EXPECT_FALSE(render.resting());
    engine::SetActive(StatUI::Instance().root, false);
    game.Seconds(5.1);
    EXPECT_TRUE(render.resting()) << "the popup gone, the title rests again";

    // Half a minute alone: every third frame; a touch wakes it at once.
    game.Seconds(25);
    EXPECT_EQ(render.rest(), 3);
    EXPECT_EQ(DrawnOf(game, 60), 20) << "every third frame";
    input.BeginTouch(0, {900, 150});
    EXPECT_EQ(DrawnOf(game, 1), 1) << "drawn in the next frame";
    EXPECT_EQ(render.rest(), 1);
    input.EndTouch(0, {900, 150});
}

TEST(RestingTitle, ARunIsNeverDrawnAtHalfRate) {
    ScreensWorld game;
    auto& render = game.world->Get<engine::RenderSystem>();
    game.Seconds(6);
    EXPECT_EQ(game.world->time().renderFrameInterval, 1);
    ASSERT_TRUE(render.resting());
    game.ui().StartGame();
    EXPECT_EQ(DrawnOf(game, 1), 1);
    // The start sequence and twenty seconds of the run: nobody touches, every frame is drawn.
    const int frames = ScreensWorld::Frames(20);
    EXPECT_EQ(DrawnOf(game, frames), frames);
    EXPECT_FALSE(game.Shown("TitleUI"));
    EXPECT_FALSE(render.resting());
}

}  // namespace
}  // namespace ui_test
