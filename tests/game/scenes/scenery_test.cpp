// The themes' scenery in the real game scene: pieces leapfrog ahead of the camera so every strip covers the
// view however far the run goes, and the pieces follow day and night as their art says.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "game/stage/background_scroll.h"
#include "game/stage/random_material.h"
#include "game/stage/stage_manager.h"
#include "game/stage/stage_theme.h"
#include "tests/game/ui/screens_world.h"

namespace ui_test {
namespace {

using engine::Color;

// The camera's view along x on the default 1280 × 720 screen.
struct View {
    float left, right;
};
// Takes the main camera's rectangle for a fixed screen size, so coverage is judged at the same
// width wherever the test runs.
View ViewOf(const engine::World& world) {
    const engine::Camera* camera = engine::Camera::main(world);
    const engine::Rect r = camera->ViewRect({1280, 720});
    return {r.x, r.xMax()};
}

// Whether the renderers beneath `layer` together cover [left, right] along x.
bool Covers(const engine::GameObject& layer, View view) {
    // Sorts the boxes by left edge and sweeps to the right, carrying how far the cover reaches.
    // For a view of 0 to 10, boxes 0–4, 3–7 and 7.005–12 reach 4, 7 and then 12. Unsorted, a box
    // read too early would look like a gap.
    std::vector<engine::Rect> boxes;
    for (auto* renderer : layer.GetComponentsInChildren<engine::SpriteRenderer>()) boxes.push_back(renderer->bounds());
    std::sort(boxes.begin(), boxes.end(), [](const engine::Rect& a, const engine::Rect& b) { return a.x < b.x; });
    float reached = view.left;
    for (const engine::Rect& box : boxes) {
        // A gap of up to 0.01 is let through as rounding between neighbouring pieces. At a larger
        // one the sweep stops, and no later box can close it, since they all start further right.
        if (box.x > reached + 0.01f) break;
        // The maximum keeps a box that ends early, or lies wholly behind the view, from pulling
        // the reach back.
        reached = std::max(reached, box.xMax());
    }
    return reached >= view.right;
}

TEST(Scenery, EveryStripCoversTheViewAllAlongAFastRun) {
    ScreensWorld game;
    game.Step();
    GameFlowManager::speed = 40;  // far and fast: 8 times the title run's pace
    for (const char* name : {"HillsFar", "Sea", "HillsNear"}) ASSERT_NE(game.Find(name), nullptr) << name;
    // At 40 units a second a frame moves about 0.67, so 1200 frames run some 800 units. The last
    // check, past 700, proves the camera really went along and the strips were not simply standing
    // still in view.
    for (int frame = 0; frame < 1200; ++frame) {
        game.Step();
        for (const char* name : {"HillsFar", "Sea", "HillsNear"})
            ASSERT_TRUE(Covers(*game.Find(name), ViewOf(*game.world))) << name << " at frame " << frame;
    }
    EXPECT_GT(ViewOf(*game.world).left, 700);
}

// Runs one frame of the game scene before it looks up the stage and the camera. Both pointers
// refer to objects that belong to the scene and hold only as long as it does.
class ScenePiece : public ::testing::Test {
protected:
    ScenePiece() {
        game.Step();
        stage = &StageManager::Instance();
        camera = &engine::Camera::main(*game.world)->transform();
    }

    // A piece with one renderer of its own colour, set up as a template sets it before it wakes.
    BackgroundScroll& Piece(float x, bool alphaOnly, Color own = Color::White()) {
        engine::GameObject& piece = game.world->CreateObject("Piece");
        // The piece is kept inactive while its material, colours and flags are set, so it wakes
        // with the final values. Activating it earlier would let it start from the defaults.
        piece.SetActive(false);
        piece.transform().SetLocalPosition({x, 0, 0});
        auto& renderer = piece.AddComponent<engine::SpriteRenderer>();
        renderer.sharedMaterial = std::make_shared<engine::Material>("Own", false);
        renderer.sharedMaterial->SetColor(own);
        auto& scroll = piece.AddComponent<BackgroundScroll>();
        scroll.alphaOnly = alphaOnly;
        scroll.dayColor = Color::Hex(0xfff0e0);
        scroll.nightColor = Color::Hex(0x334488);
        piece.SetActive(true);
        return scroll;
    }
    // The test never fills objs: the piece gathers its renderers itself, so this can be read only
    // after it has been activated.
    static Color ColorOf(const BackgroundScroll& piece) { return piece.objs.front()->material().color(); }
    static void ExpectColor(Color actual, Color expected) {
        EXPECT_NEAR(actual.r, expected.r, 1e-3f);
        EXPECT_NEAR(actual.g, expected.g, 1e-3f);
        EXPECT_NEAR(actual.b, expected.b, 1e-3f);
        EXPECT_NEAR(actual.a, expected.a, 1e-3f);
    }

    ScreensWorld game;
    StageManager* stage = nullptr;
    engine::Transform* camera = nullptr;
};

TEST_F(ScenePiece, AFarBehindPieceStepsForwardOneOffsetPerFrameUntilItIsAhead) {
    // With the speed at 0 the camera stands still, so any change in x comes from the piece's own
    // jumps.
    GameFlowManager::speed = 0;
    const float cameraX = camera->position().x;
    BackgroundScroll& piece = Piece(cameraX - 10, false);
    piece.offset = 3;
    float x = piece.transform().position().x;
    // The piece goes from -10 to -7, -4, -1 and +2 relative to the camera, one offset a frame. It
    // does not make up the whole distance at once.
    for (int frame = 1; frame <= 4; ++frame) {
        game.Step();
        EXPECT_FLOAT_EQ(piece.transform().position().x, x + 3) << frame;
        x += 3;
    }
    game.Step(3);
    EXPECT_FLOAT_EQ(piece.transform().position().x, cameraX + 2);  // -10 + 4 × 3 = +2: ahead, it stays
}

// A piece inside a layer that is moved, scaled or turned jumps in the first frame the camera is past its
// world x, to the rounding, and not before.
TEST_F(ScenePiece, APieceInsideALayerJumpsOnlyOnceTheCameraIsPastItsWorldPlace) {
    GameFlowManager::speed = 0;
    struct Case {
        float scale;
        float turn;   // degrees about z
        float ahead;  // the piece's world x less the camera's
        bool jumps;
    };
    // The cases at 2e-3 sit just either side of the camera, where an error in turning local into
    // world places would show first. The turned layers matter because there the piece's local x no
    // longer runs along the world's.
    const Case cases[] = {
        {1, 0, -5, true},      {1, 0, 5, false},     {1, 0, -2e-3f, true},  {1, 0, 2e-3f, false},
        {3, 0, -2e-3f, true},  {3, 0, 2e-3f, false}, {0.5f, 0, -2e-3f, true}, {0.5f, 0, 2e-3f, false},
        {1, 90, -2e-3f, true}, {1, 90, 2e-3f, false}, {2, 180, -5, true},   {2, 180, 5, false},
    };
    for (const Case& c : cases) {
        const float cameraX = camera->position().x;
        engine::GameObject& layer = game.world->CreateObject("Layer");
        // The layer is put well away from the origin, so a piece that compared its local x with
        // the camera would decide wrongly.
        layer.transform().SetLocalPosition({cameraX - 37.5f, 1, 0});
        layer.transform().SetLocalScale({c.scale, c.scale, 1});
        layer.transform().SetLocalEulerAngles({0, 0, c.turn});
        engine::GameObject& piece = game.world->CreateObject("Piece", &layer);
        piece.SetActive(false);
        // This sets a world place, so the layer must already be moved, scaled and turned. Changing
        // the layer afterwards would carry the piece away from its spot.
        piece.transform().SetPosition({cameraX + c.ahead, 2, 0});
        auto& renderer = piece.AddComponent<engine::SpriteRenderer>();
        renderer.sharedMaterial = std::make_shared<engine::Material>("Own", false);
        auto& scroll = piece.AddComponent<BackgroundScroll>();
        scroll.offset = 3;
        piece.SetActive(true);
        // The world place is worked out back from the local one, and rounding could push it over
        // the line. This makes sure the piece really is on the side the case names before its jump
        // is judged.
        const bool behind = cameraX > piece.transform().position().x;
        ASSERT_EQ(behind, c.jumps) << "the case's place, scale " << c.scale << " turn " << c.turn << " ahead " << c.ahead;
        const engine::Vector3 before = piece.transform().localPosition();
        game.Step();
        EXPECT_EQ(piece.transform().localPosition().x != before.x, c.jumps)
            << "scale " << c.scale << " turn " << c.turn << " ahead " << c.ahead;
        // Destroying the layer takes its piece along, so no case leaves anything behind for the
        // next.
        game.world->Destroy(layer);
    }
}

TEST_F(ScenePiece, ANightOnlyPieceIsInvisibleByDayAndFadesInTo99PercentAtNight) {
    const Color own = Color::Hex(0xffd27a, 0.8f);
    // Placed 100 ahead, the piece is not reached by the camera during these few seconds, so no
    // jump mixes with the fade.
    BackgroundScroll& lights = Piece(camera->position().x + 100, true, own);
    game.Step(30);
    ExpectColor(ColorOf(lights), {own.r, own.g, own.b, 0});
    stage->isDay = false;
    game.Seconds(1.2);
    // The piece's own alpha of 0.8 plays no part: the fade sets alpha to 0.99 at night and 0.01
    // after it, while red, green and blue stay its own.
    ExpectColor(ColorOf(lights), {own.r, own.g, own.b, 0.99f});
    stage->isDay = true;
    game.Seconds(1.2);
    ExpectColor(ColorOf(lights), {own.r, own.g, own.b, 0.01f});
}

TEST_F(ScenePiece, ATintedPieceIsWhiteUntilTheFirstNightAndReachesItsDayColourOnlyAfterOne) {
    BackgroundScroll& hills = Piece(camera->position().x + 100, false, Color::Hex(0x808080));
    game.Step(30);
    // Neither the grey of its material nor its day colour shows at first. The day colour comes in
    // only through a fade, and the first one starts with a switch.
    ExpectColor(ColorOf(hills), Color::White());
    stage->isDay = false;
    game.Seconds(1.2);
    // A fade ends at 99 percent of the way, so the colour is compared with that mix and not with
    // the pure night colour.
    ExpectColor(ColorOf(hills), Lerp(hills.dayColor, hills.nightColor, 0.99f));
    stage->isDay = true;
    game.Seconds(1.2);
    ExpectColor(ColorOf(hills), Lerp(hills.nightColor, hills.dayColor, 0.99f));
}

TEST_F(ScenePiece, TwoSwitchesWithinASecondLeaveTheLaterOnesColour) {
    BackgroundScroll& hills = Piece(camera->position().x + 100, false);
    game.Step(2);
    stage->isDay = false;
    game.Seconds(0.4);
    // The switch back comes 0.4 s into the fade to night. The earlier fade must not run on beside
    // the new one and leave the night colour at the end.
    stage->isDay = true;
    game.Seconds(0.3);
    EXPECT_TRUE(hills.isday);
    game.Seconds(2);
    // The result is the same as after a full night, although the fade to night was broken off part
    // of the way.
    ExpectColor(ColorOf(hills), Lerp(hills.nightColor, hills.dayColor, 0.99f));
}

TEST(RandomMaterials, EachActivationDrawsOneOfTheMaterialsAndAllComeUp) {
    engine::World world(3);
    world.MakeCurrent();
    engine::GameObject& piece = world.CreateObject("Piece");
    piece.SetActive(false);
    auto& renderer = piece.AddComponent<engine::SpriteRenderer>();
    auto& random = piece.AddComponent<RandomMaterial>();
    random.target = &renderer;
    for (const char* name : {"Red", "Green", "Blue"}) random.mats.push_back(std::make_shared<engine::Material>(name));
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 300; ++i) {
        // The draw happens on activation, so each round has to switch the piece off again for the
        // next one to draw anew.
        piece.SetActive(true);
        const auto found = std::find(random.mats.begin(), random.mats.end(), renderer.sharedMaterial);
        ASSERT_NE(found, random.mats.end());
        ++seen[found - random.mats.begin()];
        piece.SetActive(false);
    }
    // With 300 draws from three, the spread is about 8 around 100, so 60 lies nearly five spreads
    // below and an even draw practically never falls that low.
    for (int n : seen) EXPECT_GT(n, 60);  // uniform: about 100 each
}

TEST(ThemeImages, HudPicturesTakeTheCurrentThemesIcons) {
    ScreensWorld game;
    game.Step(2);
    game.Find("MainUI")->SetActive(true);  // as the run shows it
    game.Step(2);
    const StageTheme& theme = StageTheme::Instance();
    EXPECT_EQ(theme.snowIcon, "Theme/0/Icon/snow");
    const engine::GameObject* snow = game.Find("SnowPanelUI");
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(snow->FindChild("Icon")->GetComponent<engine::Image>()->sprite, theme.snowIcon);
    const engine::GameObject* bonus = game.Find("BonusPanelUI");
    ASSERT_NE(bonus, nullptr);
    // The bonus panel is hidden until the first bonus time; its icon is put in when it first starts.
    game.Find("BonusPanel")->SetActive(true);
    game.Step(2);
    EXPECT_EQ(bonus->FindChild("Icon")->GetComponent<engine::Image>()->sprite, theme.bonusIcon);

    engine::GameObject& target = game.world->CreateObject("Target");
    auto& image = target.AddComponent<engine::Image>();
    // Bonus stands last on purpose for the check after the loop: the image still holds that icon
    // when the unknown value is tried.
    const std::pair<ThemeSpriteType, std::string> cases[] = {{ThemeSpriteType::Bigfish, theme.fishIcon},
                                                            {ThemeSpriteType::Snow, theme.snowIcon},
                                                            {ThemeSpriteType::Bonus, theme.bonusIcon}};
    for (const auto& [type, sprite] : cases) {
        theme.ApplySprite(&target, type);
        EXPECT_EQ(image.sprite, sprite);
    }
    // The value 7 is none of the three types used above. The image must keep the icon from the
    // loop's last round.
    theme.ApplySprite(&target, static_cast<ThemeSpriteType>(7));
    EXPECT_EQ(image.sprite, theme.bonusIcon);  // any other value does nothing
}

}  // namespace
}  // namespace ui_test
