// Turns SDL events into the engine's input and window state:
//   left mouse button   touch 0 (press, move while held, release), y flipped to the bottom-left origin
//   touch screen        touches 1, 2, … for as long as each finger is down
//   keys                engine keys, and touches through KeyTouchMapper (jump, slide, pause)
//   text input          typed text for input fields
//   focus gained/lost   World::BroadcastApplicationFocus; losing focus lifts the mouse and held keys
//   resize              the world's Screen size (the renderer's output pixels)
//   quit                quitRequested()
// Call Handle between logic steps, never inside World::Step.
#pragma once

#include <SDL.h>

#include <array>
#include <optional>

#include "engine/core/world.h"
#include "engine/input/key.h"
#include "engine/input/key_touch_mapper.h"

namespace engine {
class Input;
class Screen;
}  // namespace engine

namespace backends::sdl {

class SdlInput {
public:
    static constexpr int kMouseFinger = 0;
    static constexpr int kFirstTouchFinger = 1;
    static constexpr int kMaxFingers = 10;

    // renderer gives the window and its output size; it may be null (window events then give the size and
    // mouse positions are taken as screen pixels).
    SdlInput(engine::World& world, SDL_Renderer* renderer);

    void Handle(const SDL_Event& event);
    // Reads all pending SDL events.
    void Poll();
    // Sets the world's Screen to the renderer's output size.
    void SyncScreenSize();

    bool quitRequested() const { return quit_; }
    bool focused() const { return focused_; }

    // The engine key of an SDL key code; none for keys the game does not know.
    static std::optional<engine::Key> KeyOf(SDL_Keycode code);

private:
    engine::Vector2 FromWindow(float x, float y) const;       // window points, y down → screen pixels, y up
    engine::Vector2 FromNormalized(float x, float y) const;   // touch 0..1, y down → screen pixels, y up
    int FingerOf(SDL_TouchID touch, SDL_FingerID finger, bool claim);
    void HandleWindow(const SDL_WindowEvent& event);
    void HandleKey(const SDL_KeyboardEvent& event);
    void LoseFocus();

    struct Finger {
        bool down = false;
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
    };

    engine::World& world_;
    SDL_Renderer* renderer_;
    engine::Input* input_;
    engine::Screen* screen_;
    std::optional<engine::KeyTouchMapper> keys_;
    std::array<Finger, kMaxFingers> fingers_{};
    std::array<bool, engine::kKeyCount> held_{};
    bool mouseDown_ = false;
    engine::Vector2 mouseAt_{};
    bool focused_ = true;
    bool quit_ = false;
};

}  // namespace backends::sdl
