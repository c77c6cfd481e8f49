// SDL events as the game sees them: the mouse as touch 0, touch-screen fingers, keys as touches and keys,
// typed text, focus changes and window resizes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "backends/sdl/desktop_loop.h"
#include "backends/sdl/sdl_input.h"
#include "engine/input/input.h"
#include "engine/input/input_services.h"
#include "engine/input/screen.h"
#include "engine/platform/file_drops.h"
#include "engine/render/media_services.h"
#include "engine/render/render_system.h"
#include "tests/backends/sdl/sdl_fixture.h"

namespace sdltest {
namespace {

using backends::sdl::SdlInput;
using engine::Key;
using engine::TouchPhase;
using engine::Vector2;

// SDL_Event is a union, so motion and button events must fill different members. A motion event
// always carries the left-button mask here, even in the test that moves before pressing and
// expects no touch: a touch has to start from a button-down event, not from the mask.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// x and y are fractions of the screen measured from the top left, not pixels. On 1280 × 720,
// (0.25, 0.25) is 320 across and 180 down, which the game sees as 320,540.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// repeat marks the key-downs that the system sends while a key stays held, so a test can tell them
// from a first press.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// data1 and data2 carry the new width and height for a size change. Focus events have no use for
// them and leave them 0.
SDL_Event WindowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// "finger:phase@x,y" for every touch of the frame, in order.
std::string Touches(const engine::Input& input) {
    std::string out;
    for (int i = 0; i < input.touchCount(); ++i) {
        const engine::Touch& t = input.GetTouch(i);
        if (!out.empty()) out += " ";
        // The casts drop the fraction, so expected positions are whole pixels: 662.4 would read as
        // 662.
        out += std::to_string(t.fingerId) + ":" + std::string(engine::TouchPhaseName(t.phase)) + "@" +
               std::to_string(static_cast<int>(t.position.x)) + "," + std::to_string(static_cast<int>(t.position.y));
    }
    return out;
}

class SdlInputTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // Without a desktop there is no renderer to build on, so input stays empty.
        if (!desktop) return;
        engine::AddInputServices(world);
        input.emplace(world, desktop->renderer());
        // Gives the screen its size before the first event. The expected positions in these tests
        // are those of a 1280 × 720 screen.
        input->SyncScreenSize();
    }
    // Feeds events, runs one logic frame and tells its touches.
    std::string Frame(std::initializer_list<SDL_Event> events) {
        // All events of the list are handled before the single Step, so they fall in the same
        // frame. An empty list is a frame in which nothing happened.
        for (const SDL_Event& e : events) input->Handle(e);
        world.Step();
        return Touches(world.Get<engine::Input>());
    }

    engine::World world;
    // Optional because the renderer it needs exists only after the base SetUp. Declared after
    // world, it is destroyed first, while the world it was given is still alive.
    std::optional<SdlInput> input;
};

TEST_F(SdlInputTest, LeftMouseButtonIsTouchZeroWithTheOriginAtTheBottomLeft) {
    EXPECT_EQ(Frame({Mouse(SDL_MOUSEMOTION, 50, 50)}), "") << "moving without a button touches nothing";
    // SDL counts y down from the top and the game up from the bottom: 720 - 200 = 520.
    EXPECT_EQ(Frame({Mouse(SDL_MOUSEBUTTONDOWN, 100, 200)}), "0:began@100,520");
    EXPECT_EQ(Frame({Mouse(SDL_MOUSEMOTION, 150, 250)}), "0:moved@150,470");
    EXPECT_EQ(Frame({}), "0:stationary@150,470");
    // The release has its own position, 720 - 260 = 460, and the touch ends there rather than at
    // the last move.
    EXPECT_EQ(Frame({Mouse(SDL_MOUSEBUTTONUP, 160, 260)}), "0:ended@160,460");
    EXPECT_EQ(Frame({}), "");
    // A click within one frame still shows its press, then its release.
    EXPECT_EQ(Frame({Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), Mouse(SDL_MOUSEBUTTONUP, 10, 10)}), "0:began@10,710");
    EXPECT_EQ(Frame({}), "0:ended@10,710");
}

TEST_F(SdlInputTest, OtherButtonsAndMouseEventsMadeFromFingersAreNotTouches) {
    EXPECT_EQ(Frame({Mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT)}), "");
    // SDL also makes mouse events out of finger events and marks them with SDL_TOUCH_MOUSEID.
    // Taking them too would report one finger twice, as touch 0 and under its own id.
    EXPECT_EQ(Frame({Mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}), "");
    EXPECT_EQ(Frame({Mouse(SDL_MOUSEBUTTONUP, 100, 100, SDL_BUTTON_RIGHT)}), "");
}

TEST_F(SdlInputTest, FingersAreTouchesFromOneUpAndTheirIdsAreReused) {
    EXPECT_EQ(Frame({Finger(SDL_FINGERDOWN, 42, 0.25f, 0.25f)}), "1:began@320,540");
    // SDL's finger 43 gets the next free id, 2. The touches are listed in the order they began,
    // not in the order of these events.
    EXPECT_EQ(Frame({Finger(SDL_FINGERDOWN, 43, 0.75f, 0.5f), Finger(SDL_FINGERMOTION, 42, 0.3f, 0.25f)}),
              "1:moved@384,540 2:began@960,360");
    EXPECT_EQ(Frame({Finger(SDL_FINGERUP, 42, 0.3f, 0.25f)}), "1:ended@384,540 2:stationary@960,360");
    // Id 1 came free when finger 42 lifted, so finger 44 takes it, but the new touch is listed
    // after the older 2. A y of 1.0 is the bottom edge, 0 in the game.
    EXPECT_EQ(Frame({Finger(SDL_FINGERDOWN, 44, 0.5f, 1.0f)}), "2:stationary@960,360 1:began@640,0");
    EXPECT_EQ(Frame({Finger(SDL_FINGERMOTION, 99, 0.5f, 0.5f)}), "2:stationary@960,360 1:stationary@640,0")
        << "a finger never seen going down is ignored";
}

TEST_F(SdlInputTest, KeysReachTheGameAsKeysAndAsTouches) {
    const auto& in = world.Get<engine::Input>();
    // Space: a tap on the left half (finger 1000), and the key itself.
    EXPECT_EQ(Frame({KeyEvent(SDL_KEYDOWN, SDLK_SPACE)}), "1000:began@320,288");
    EXPECT_TRUE(in.GetKeyDown(Key::Space));
    // The tap ends by itself one frame after it began, although the key is still down. The repeat
    // starts no second tap.
    EXPECT_EQ(Frame({KeyEvent(SDL_KEYDOWN, SDLK_SPACE, true)}), "1000:ended@320,288") << "auto-repeat taps no more";
    EXPECT_EQ(Frame({KeyEvent(SDL_KEYUP, SDLK_SPACE)}), "");
    // Down held: a finger on the right half for as long as the key is down.
    EXPECT_EQ(Frame({KeyEvent(SDL_KEYDOWN, SDLK_DOWN)}), "1001:began@960,288");
    EXPECT_EQ(Frame({}), "1001:stationary@960,288");
    EXPECT_EQ(Frame({KeyEvent(SDL_KEYUP, SDLK_DOWN)}), "1001:ended@960,288");
    // Escape: the pause corner.
    EXPECT_EQ(Frame({KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), KeyEvent(SDL_KEYUP, SDLK_ESCAPE)}), "1002:began@1216,662");
    // Z is only a key; keys the game does not know are nothing.
    EXPECT_EQ(Frame({KeyEvent(SDL_KEYDOWN, SDLK_z), KeyEvent(SDL_KEYDOWN, SDLK_F5)}), "1002:ended@1216,662");
    EXPECT_TRUE(in.GetKeyDown(Key::Z));
    EXPECT_TRUE(in.GetKey(Key::Z));
}

// KeyOf is called without an object, so this test needs no window or fixture.
TEST(SdlKeyMapTest, KeyCodesMapToEngineKeys) {
    struct Case {
        SDL_Keycode code;
        // Empty for a key the engine does not know, such as F1 or Shift.
        std::optional<Key> key;
    };
    // The letters and digits are tried at both ends of their ranges, and both Enter keys must give
    // Return.
    for (const Case c : {Case{SDLK_a, Key::A}, Case{SDLK_z, Key::Z}, Case{SDLK_0, Key::Digit0}, Case{SDLK_9, Key::Digit9},
                         Case{SDLK_UP, Key::Up}, Case{SDLK_DOWN, Key::Down}, Case{SDLK_LEFT, Key::Left},
                         Case{SDLK_RIGHT, Key::Right}, Case{SDLK_SPACE, Key::Space}, Case{SDLK_RETURN, Key::Return},
                         Case{SDLK_KP_ENTER, Key::Return}, Case{SDLK_ESCAPE, Key::Escape},
                         Case{SDLK_BACKSPACE, Key::Backspace}, Case{SDLK_TAB, Key::Tab}, Case{SDLK_F1, std::nullopt},
                         Case{SDLK_LSHIFT, std::nullopt}})
        EXPECT_EQ(SdlInput::KeyOf(c.code), c.key) << SDL_GetKeyName(c.code);
}

TEST_F(SdlInputTest, TypedTextAndEditingKeysReachInputFields) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Tob 你好");
    Frame({text, KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE), KeyEvent(SDL_KEYUP, SDLK_BACKSPACE)});
    // Backspace comes as a key event, not as typed text, and is added as '\b' after the text in
    // order of arrival. It does not take the last character away here.
    EXPECT_EQ(world.Get<engine::Input>().inputString(), "Tob 你好\b");
}

// Keeps every focus call in order, so a repeated one would show up as an extra entry.
class FocusLog : public engine::Component {
public:
    std::vector<bool> seen;
    void OnApplicationFocus(bool focused) override { seen.push_back(focused); }
};

TEST_F(SdlInputTest, AFileDroppedOnTheWindowReachesTheGame) {
    auto& drops = world.AddService<engine::FileDrops>();
    std::vector<std::string> heard;
    drops.OnFileDropped.Subscribe([&](const std::filesystem::path& file) { heard.push_back(file.string()); });
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    drop.drop.file = SDL_strdup("/home/player/Pictures/code.png");  // SDL's to free, as a real drop's
    input->Handle(drop);
    // The zeroed event has a null file name. It must be passed over: heard keeps its one entry and
    // last() still gives the earlier file.
    SDL_Event empty{};
    empty.type = SDL_DROPFILE;
    input->Handle(empty);
    EXPECT_EQ(heard, std::vector<std::string>{"/home/player/Pictures/code.png"});
    EXPECT_EQ(drops.last(), "/home/player/Pictures/code.png");
}

TEST_F(SdlInputTest, LosingFocusTellsTheGameOnceAndLiftsWhatIsHeld) {
    auto& log = world.CreateObject("Focus").AddComponent<FocusLog>();
    // S acts as a held finger on the right half, 1001, just as Down does.
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 100, 100), KeyEvent(SDL_KEYDOWN, SDLK_s)});
    EXPECT_EQ(Frame({}), "0:stationary@100,620 1001:stationary@960,288");
    // Two losses in a row must count as one. The mouse touch is canceled while the key's finger
    // ends as if the key had been let go.
    EXPECT_EQ(Frame({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}),
              "0:canceled@100,620 1001:ended@960,288");
    EXPECT_FALSE(input->focused());
    // Coming back does not bring the lifted touches back, even though no release has arrived yet.
    EXPECT_EQ(Frame({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}), "");
    EXPECT_EQ(log.seen, (std::vector<bool>{false, true}));
    // The key's release, arriving after focus came back, does nothing more.
    EXPECT_EQ(Frame({KeyEvent(SDL_KEYUP, SDLK_s), Mouse(SDL_MOUSEBUTTONUP, 100, 100)}), "");
}

TEST_F(SdlInputTest, AResizedWindowGivesTheScreenItsNewSize) {
    engine::AddMediaServices(world, &desktop->render(), nullptr);
    backends::sdl::DesktopLoop loop(world, *desktop, options);
    const auto& screen = world.Get<engine::Screen>();
    ASSERT_EQ(screen.width, 1280);
    ASSERT_EQ(screen.height, 720);
    SDL_SetWindowSize(desktop->window(), 800, 600);
    // The window server answers in its own time: read its events until the new size arrives.
    for (int i = 0; i < 500 && screen.width != 800; ++i) {
        loop.RunFrame();
        SDL_Delay(2);
    }
    EXPECT_EQ(screen.width, 800);
    EXPECT_EQ(screen.height, 600);
    // One more frame, so that the picture checked below is drawn after the new size was seen.
    loop.RunFrame();
    EXPECT_EQ(world.Get<engine::RenderSystem>().lastFrame().screenSize(), (Vector2{800, 600}));
    EXPECT_EQ(LastFrame().width(), 800);
    EXPECT_EQ(LastFrame().height(), 600);
    // Without a renderer the window event's own size is used.
    engine::World bare;
    // With a null renderer there is no output size to ask for, so 1024 and 768 can only come from
    // the event's data1 and data2.
    SdlInput windowless(bare, nullptr);
    windowless.Handle(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768));
    EXPECT_EQ(bare.Get<engine::Screen>().width, 1024);
    EXPECT_EQ(bare.Get<engine::Screen>().height, 768);
}

}  // namespace
}  // namespace sdltest
