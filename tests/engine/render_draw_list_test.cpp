// The world pass of the draw list: order, what is left out, the camera's mapping, and the frame's sections.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "backends/headless/null_render_backend.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list_builder.h"
#include "engine/render/media_services.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

namespace {

using engine::Camera;
using engine::Color;
using engine::DrawList;
using engine::GameObject;
using engine::QuadCommand;
using engine::SpriteRenderer;
using engine::Vector2;
using engine::Vector3;

// Builds small worlds, turns them into a draw list and checks the commands in it. In DrawListTest,
// Sprite adds a renderer and Build refills one shared list; Drawn and OnlyQuad call Build
// themselves, so a change to the world shows in their next result. The tests of skipped frames go
// through RenderSystem instead, which decides at each call whether to draw. The last two tests
// need no world and check how anti-aliasing counts are rounded and how text is measured.
constexpr Vector2 kScreen{1280, 720};
constexpr float kPixelsPerUnit = 72;  // 720 pixels over a view 10 units high

class DrawListTest : public ::testing::Test {
protected:
    DrawListTest() {
        // No audio device is passed, as these tests only draw.
        engine::AddMediaServices(world, &backend, nullptr);
        GameObject& eye = world.CreateObject("Main Camera");
        eye.SetTag(Camera::kMainCameraTag);
        eye.transform().SetLocalPosition({0, 0, -10});
        camera = &eye.AddComponent<Camera>();
    }

    SpriteRenderer& Sprite(const std::string& name, Vector3 at = {}, GameObject* parent = nullptr) {
        GameObject& o = world.CreateObject(name, parent);
        o.transform().SetLocalPosition(at);
        return o.AddComponent<SpriteRenderer>("Sprites/" + name);
    }

    // The returned list is the fixture's own and is overwritten by the next Build, so references
    // into it must not be kept across calls.
    const DrawList& Build() {
        builder.Build(world, kScreen, 0, list);
        return list;
    }

    // The sprite names of the world's quads, in drawing order.
    std::vector<std::string> Drawn() {
        Build();
        std::vector<std::string> names;
        // worldEnd is the index just past the world's commands, so quads added by a UI pass are
        // not listed. The name is cut by the 8 characters of the folder prefix, which means this
        // suits worlds whose quads all come from Sprite; a shorter name would make substr throw.
        for (std::size_t i = 0; i < list.worldEnd; ++i)
            if (auto* quad = std::get_if<QuadCommand>(&list.commands()[i]))
                names.push_back(quad->sprite.name().substr(std::string("Sprites/").size()));
        return names;
    }

    // Searches the whole list, UI included, and expects exactly one quad in it. The reference
    // points into the shared list and is good only until the next Build, Drawn or OnlyQuad.
    const QuadCommand& OnlyQuad() {
        Build();
        const QuadCommand* found = nullptr;
        for (auto& command : list.commands())
            if (auto* quad = std::get_if<QuadCommand>(&command)) {
                EXPECT_EQ(found, nullptr) << "more than one quad";
                found = quad;
            }
        EXPECT_NE(found, nullptr);
        return *found;
    }

    engine::World world;
    backends::headless::NullRenderBackend backend;
    Camera* camera = nullptr;
    engine::DrawListBuilder builder;
    DrawList list;
};

struct SpriteSpec {
    const char* name;
    int layer;
    int order;
    float z;
    int parent;  // index of an earlier spec, or -1 for a root
};

// One world and its expected drawing order. A parent must stand earlier in sprites than its
// children, because the test looks it up among the objects already made.
struct OrderCase {
    const char* rule;
    std::vector<SpriteSpec> sprites;  // created in this order
    std::vector<std::string> drawn;
};

TEST_F(DrawListTest, SpritesDrawInLayerThenOrderThenDepthThenHierarchy) {
    // Lower layers come first, then lower orders, then larger z, and ties fall back to a walk of
    // the hierarchy. In the layer case "front" has order -9 against 9 and still draws last, as its
    // layer is 1. In the hierarchy case all keys are equal, so "grandchild", created last, draws
    // right after its parent "childA1" and before "rootB".
    const std::vector<OrderCase> cases = {
        {"sorting order first", {{"high", 0, 2, 0, -1}, {"low", 0, -1, 0, -1}, {"mid", 0, 0, 0, -1}}, {"low", "mid", "high"}},
        {"layer before order", {{"front", 1, -9, 0, -1}, {"back", 0, 9, 0, -1}}, {"back", "front"}},
        {"order before depth", {{"near", 0, 1, -5, -1}, {"far", 0, 0, 5, -1}}, {"far", "near"}},
        {"farther first at equal order", {{"near", 0, 0, -1, -1}, {"far", 0, 0, 3, -1}, {"mid", 0, 0, 1, -1}}, {"far", "mid", "near"}},
        {"hierarchy: parent, its children in order, then the next root",
         {{"rootA", 0, 0, 0, -1}, {"rootB", 0, 0, 0, -1}, {"childA1", 0, 0, 0, 0}, {"childA2", 0, 0, 0, 0},
          {"grandchild", 0, 0, 0, 2}},
         {"rootA", "childA1", "grandchild", "childA2", "rootB"}},
        {"a child's own depth sorts it", {{"parent", 0, 0, 0, -1}, {"behind", 0, 0, 2, 0}}, {"behind", "parent"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.rule);
        // Each case needs a world without the sprites of the one before. The camera goes with them
        // and is made anew, so the fixture's camera pointer must not be used in this test.
        world.Shutdown();
        GameObject& eye = world.CreateObject("Main Camera");
        eye.SetTag(Camera::kMainCameraTag);
        eye.AddComponent<Camera>();
        std::vector<GameObject*> made;
        for (const SpriteSpec& s : c.sprites) {
            SpriteRenderer& r = Sprite(s.name, {0, 0, 0}, s.parent >= 0 ? made[static_cast<std::size_t>(s.parent)] : nullptr);
            // Depth is set in world space, so the z in the table is absolute for a child too,
            // whatever its parent's depth.
            r.transform().SetPosition({0, 0, s.z});
            r.sortingLayer = s.layer;
            r.sortingOrder = s.order;
            made.push_back(&r.gameObject());
        }
        EXPECT_EQ(Drawn(), c.drawn);
    }
}

TEST_F(DrawListTest, ReparentedObjectDrawsInItsNewPlace) {
    Sprite("a");
    SpriteRenderer& b = Sprite("b");
    Sprite("c");
    // All four sprites tie on layer, order and depth, so only the hierarchy can move "b" from
    // second place to behind its new parent.
    b.gameObject().SetParent(&Sprite("d").gameObject());
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"a", "c", "d", "b"}));
}

TEST_F(DrawListTest, OnlyLiveVisibleRenderersAreDrawn) {
    Sprite("shown");
    Sprite("inactiveSelf").gameObject().SetActive(false);
    GameObject& hiddenParent = Sprite("inactiveParent").gameObject();
    // This object stays active itself; its parent alone hides it, and waking the parent below
    // brings both back.
    Sprite("childOfInactive", {}, &hiddenParent);
    hiddenParent.SetActive(false);
    Sprite("disabledRenderer").SetEnabled(false);
    world.Destroy(Sprite("destroyed").gameObject());  // still in the world until the frame ends
    Sprite("transparent").color.a = 0;
    Sprite("offScreen", {100, 0, 0});
    Sprite("zeroSize").size = {0, 1};
    // Half the view is 640 / 72, about 8.89 units, so the position at 9 lies outside. Drawing it
    // shows that culling goes by the sprite's extent and not by its position.
    Sprite("edgeOfView", {9, 0, 0});  // the view is 17.8 units wide: half of this one pokes in

    EXPECT_EQ(Drawn(), (std::vector<std::string>{"shown", "edgeOfView"}));
    // Inactive, disabled, destroyed and fully transparent sprites are left out without being
    // counted as culled.
    EXPECT_EQ(builder.culledCount(), 2u);  // off screen and zero size

    hiddenParent.SetActive(true);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"shown", "inactiveParent", "childOfInactive", "edgeOfView"}));
}

TEST_F(DrawListTest, NothingBeyondTheCamerasFarPlaneIsDrawn) {
    // The limit is a distance from the camera: from z -10 it reaches z 40. The sky is 20 away and
    // is drawn, while the parked sprite is 110 away and is not.
    camera->farClipPlane = 50;
    const float eye = camera->transform().position().z;
    Sprite("onTheStage", {0, 0, 0});
    Sprite("sky", {0, 0, eye + 20});
    Sprite("parkedFarBehind", {0, 0, 100});  // where the stage's pools park their first objects
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"sky", "onTheStage"}));
}

TEST_F(DrawListTest, CameraMapsWorldUnitsToScreenPixels) {
    SpriteRenderer& s = Sprite("box", {1, 2, 0});
    s.pivot = {0, 0.5f};
    {
        const QuadCommand& q = OnlyQuad();
        EXPECT_FLOAT_EQ(q.position.x, 640 + 1 * kPixelsPerUnit);
        EXPECT_FLOAT_EQ(q.position.y, 360 + 2 * kPixelsPerUnit);
        EXPECT_FLOAT_EQ(q.size.x, kPixelsPerUnit);
        EXPECT_FALSE(q.flipX);
        EXPECT_EQ(q.pivot, (Vector2{0, 0.5f}));
    }
    // Scale, mirroring and turning come from the transform; the mirrored pivot keeps the picture in place.
    s.transform().SetLocalScale({-2, 1, 1});
    s.transform().SetLocalEulerAngles(
        {s.transform().localEulerAngles().x, s.transform().localEulerAngles().y, 30});
    {
        const QuadCommand& q = OnlyQuad();
        EXPECT_FLOAT_EQ(q.size.x, 2 * kPixelsPerUnit);
        EXPECT_TRUE(q.flipX);
        EXPECT_EQ(q.pivot, (Vector2{1, 0.5f}));
        EXPECT_FLOAT_EQ(q.rotation, 30);
    }
    // From the pivot at x 1 the two units now run left to -1. The 30 degree turn is still set, but
    // bounds are those of the unturned picture.
    EXPECT_EQ(s.bounds(), (engine::Rect{-1, 1.5f, 2, 1})) << "mirrored to the left of its pivot";
    // The flag and the negative scale cancel out, so the bounds run right again, from 1 to 3.
    s.flipX = true;  // flipping a mirrored picture turns it back
    EXPECT_FALSE(OnlyQuad().flipX);
    EXPECT_EQ(s.bounds(), (engine::Rect{1, 1.5f, 2, 1}));
    s.flipX = false;
    // The camera follows whatever the game moves it to.
    camera->transform().SetLocalPosition(
        {3, camera->transform().localPosition().y, camera->transform().localPosition().z});
    // The sprite at x 1 is two units left of the camera at x 3, which gives 640 - 144 = 496.
    EXPECT_FLOAT_EQ(OnlyQuad().position.x, 640 - 2 * kPixelsPerUnit);
    // A narrower field of view zooms in as a perspective camera would: 52 degrees shows tan 26 / tan 30.
    camera->transform().SetLocalPosition(
        {0, camera->transform().localPosition().y, camera->transform().localPosition().z});
    camera->fieldOfView = 52;
    // The 72 pixels belong to a field of view of 60 degrees. The ratio is about 1.18, so a unit
    // grows to about 85 pixels.
    const float zoom = std::tan(30 * std::numbers::pi_v<float> / 180) / std::tan(26 * std::numbers::pi_v<float> / 180);
    EXPECT_NEAR(OnlyQuad().size.y, kPixelsPerUnit * zoom, 1e-3);
    EXPECT_NEAR(list.pixelsPerUnit, kPixelsPerUnit * zoom, 1e-3);
    // Screen to world and back.
    const Vector3 world = camera->ScreenToWorldPoint({100, 50}, kScreen);
    const Vector2 screen = camera->WorldToScreenPoint(world, kScreen);
    EXPECT_NEAR(screen.x, 100, 1e-3);
    EXPECT_NEAR(screen.y, 50, 1e-3);
}

TEST_F(DrawListTest, MainCameraIsTheTaggedOneElseTheFirstActive) {
    GameObject& other = world.CreateObject("Other Camera");
    Camera& second = other.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(world), camera);
    camera->gameObject().SetTag("Untagged");
    EXPECT_EQ(Camera::main(world), camera);  // first active in hierarchy order
    // An inactive object and a disabled component both rule a camera out; with none left the
    // result is null.
    camera->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(world), &second);
    second.SetEnabled(false);
    EXPECT_EQ(Camera::main(world), nullptr);
}

TEST_F(DrawListTest, FrameIsBackgroundThenSpritesThenParticlesThenUi) {
    camera->backgroundColor = Color::Hex(0x102030);
    SpriteRenderer& front = Sprite("front");
    front.sortingOrder = 100;  // particles still come after every sprite
    GameObject& emitter = world.CreateObject("Dust");
    auto& dust = emitter.AddComponent<engine::ParticleSystem>(8);
    // The burst is out as soon as Play returns, so the particles are there without a world step.
    // With no speed they stay where they start, in view.
    dust.burstCount = 3;
    dust.startSpeed = 0;
    dust.Play();
    int uiCalls = 0;
    builder.SetUiPass([&](DrawList& out) {
        ++uiCalls;
        out.Add(engine::RoundedRectCommand{{10, 10, 100, 40}, 8, Color::White()});
        out.Add(engine::TextCommand{"Score", {20, 20}, 24, Color::Black()});
    });

    Build();
    const auto commands = list.commands();
    // One clear, one sprite, three particles and two UI commands. The fatal check also guards the
    // fixed indices below.
    ASSERT_EQ(commands.size(), 7u);
    ASSERT_TRUE(std::holds_alternative<engine::ClearCommand>(commands[0]));
    EXPECT_EQ(std::get<engine::ClearCommand>(commands[0]).color, Color::Hex(0x102030));
    EXPECT_EQ(std::get<QuadCommand>(commands[1]).sprite, front.sprite);
    // Particle quads carry an empty sprite, which tells them apart from the sprite renderer's
    // quad.
    for (int i = 2; i < 5; ++i) EXPECT_FALSE(std::get<QuadCommand>(commands[i]).sprite) << "particle " << i;
    // The end is exclusive: the clear, the sprite and the particles fill 0 to 4, and the UI starts
    // at 5.
    EXPECT_EQ(list.worldEnd, 5u);
    EXPECT_TRUE(std::holds_alternative<engine::RoundedRectCommand>(commands[5]));
    EXPECT_EQ(std::get<engine::TextCommand>(commands[6]).utf8, "Score");
    EXPECT_EQ(uiCalls, 1);
}

TEST_F(DrawListTest, WithoutACameraOnlyTheUiIsDrawnOnBlack) {
    Sprite("lost");
    // The UI pass must still run without a camera, so a screen such as this loading text can show.
    camera->SetEnabled(false);
    builder.SetUiPass([](DrawList& out) { out.Add(engine::TextCommand{"Loading", {0, 0}, 16, Color::White()}); });
    Build();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(std::get<engine::ClearCommand>(list.commands()[0]).color, Color::Black());
    EXPECT_TRUE(std::holds_alternative<engine::TextCommand>(list.commands()[1]));
}

TEST_F(DrawListTest, RenderSystemShowsEveryNthFrameWithTheQualitySetting) {
    Sprite("a");
    Sprite("b");
    auto& render = world.Get<engine::RenderSystem>();
    world.Get<engine::QualitySettings>().SetAntiAliasing(4);
    // Of every two calls one is drawn, starting with the first. RenderFrame tells whether its call
    // drew, so five calls give three frames.
    world.time().renderFrameInterval = 2;

    std::vector<bool> shown;
    for (int i = 0; i < 5; ++i) shown.push_back(render.RenderFrame());
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(backend.total().frames, 3);
    EXPECT_EQ(backend.lastFrame().clears, 1);
    EXPECT_EQ(backend.lastFrame().quads, 2);
    // Everything in the system's own list reached the backend: one clear and two quads.
    EXPECT_EQ(backend.lastFrame().commands(), static_cast<std::int64_t>(render.lastFrame().size()));
    EXPECT_EQ(backend.lastSettings().antiAliasing, 4);
    EXPECT_EQ(backend.lastSettings().screenSize, (Vector2{1280, 720}));
    EXPECT_EQ(backend.strayCommands(), 0);
}

TEST_F(DrawListTest, ARestingScreenDrawsEveryOtherFrameAndWakesDrawingTheNextOne) {
    Sprite("a");
    auto& render = world.Get<engine::RenderSystem>();
    struct Case {
        int interval;
        std::vector<bool> resting;  // the frames drawn resting, then at once after waking
        std::vector<bool> woken;
    };
    // Resting doubles the interval. With 2 it becomes 4, so frames 0 and 4 are drawn. That last
    // resting frame was just drawn, yet the first frame after waking is drawn as well: a change of
    // state starts the count afresh instead of finishing the old wait. From there the plain
    // interval of 2 gives drawn, skipped, drawn.
    for (const Case& c : {Case{1, {true, false, true, false, true}, {true, true, true}},
                          Case{2, {true, false, false, false, true}, {true, false, true}}}) {
        SCOPED_TRACE(c.interval);
        world.time().renderFrameInterval = c.interval;
        render.RenderFrame();
        render.SetResting(true);
        // The doubling is seen in the system's interval; the game's own setting is not written
        // here.
        EXPECT_EQ(render.interval(), 2 * c.interval);
        std::vector<bool> shown;
        for (std::size_t i = 0; i < c.resting.size(); ++i) shown.push_back(render.RenderFrame());
        EXPECT_EQ(shown, c.resting);
        render.SetResting(false);
        shown.clear();
        for (std::size_t i = 0; i < c.woken.size(); ++i) shown.push_back(render.RenderFrame());
        EXPECT_EQ(shown, c.woken) << "the frame after waking is drawn";
    }
}

TEST(QualitySettings, AntiAliasingTakesTheNearestAllowedCountBelow) {
    // Results are 0, 2, 4 or 8. Values in between round down, as 7 does to 4; anything above 8
    // gives 8, and negative values give 0.
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 4}, {7, 4}, {8, 8}, {16, 8}, {-1, 0}};
    engine::QualitySettings quality;
    for (auto [asked, got] : cases) {
        quality.SetAntiAliasing(asked);
        EXPECT_EQ(quality.antiAliasing(), got) << "asked " << asked;
    }
}

TEST(NullRenderBackend, MeasuresTextByCharactersWithWideEastAsianOnes) {
    backends::headless::NullRenderBackend backend;
    // A narrow character is 0.6 of the font size wide, so two at size 10 make 12.
    EXPECT_FLOAT_EQ(backend.MeasureText("Ab", 10).x, 12);
    // Width goes by characters and not by bytes: these three bytes count once, giving 6 and not
    // 18.
    EXPECT_FLOAT_EQ(backend.MeasureText("\xE2\x80\xA6", 10).x, 6);        // an ellipsis is narrow
    // A wide character takes the full font size, so two make 20.
    EXPECT_FLOAT_EQ(backend.MeasureText("\xE4\xBD\xA0\xE5\xA5\xBD", 10).x, 20);  // two Chinese characters
    // Height is 1.2 times the font size, even for an empty text.
    EXPECT_FLOAT_EQ(backend.MeasureText("", 10).y, 12);
}

}  // namespace
