/*
 * Turns each SDL event into touches, keys, typed text, screen size, focus broadcasts or a quit
 * flag for one world. Poll drains SDL's queue into Handle, which passes window and key events on
 * and deals with the others itself. Pointer positions are scaled by the Screen's current size, so
 * that size must be up to date before they arrive. Held flags for the mouse, the finger slots and
 * the keys let a move or release without its press be dropped, and tell LoseFocus what to lift.
 */
#include "backends/sdl/sdl_input.h"

#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/platform/file_drops.h"

namespace backends::sdl {

using engine::Key;
using engine::Vector2;

// A world without an Input still works: touches, keys and text are then ignored, while size,
// focus, file drops and quit are handled.
SdlInput::SdlInput(engine::World& world, SDL_Renderer* renderer)
    : world_(world),
      renderer_(renderer),
      input_(world.FindService<engine::Input>()),
      screen_(world.FindService<engine::Screen>()) {
    if (!screen_) screen_ = &world.AddService<engine::Screen>();
    // Set exactly when input_ is, which LoseFocus relies on when it uses keys_ after testing
    // input_ alone.
    if (input_) keys_.emplace(*input_, *screen_);
}

std::optional<Key> SdlInput::KeyOf(SDL_Keycode code) {
    // Needs Key::A to Key::Z to be consecutive, as SDL's letter codes are: SDLK_c gives Key::A +
    // 2. The digits below need the same.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    switch (code) {
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_SPACE: return Key::Space;
    // Both Enter keys share one held flag, so with both down the first release lifts the key and
    // the second is ignored.
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    default: return std::nullopt;
    }
}

void SdlInput::SyncScreenSize() {
    int width = 0, height = 0;
    // A failed call or an empty size keeps the last good size.
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &width, &height) == 0 && width > 0 && height > 0) {
        screen_->width = width;
        screen_->height = height;
    }
}

// Example: in an 800x600 window with a 1600x1200 Screen, the point (100, 50) scales by 2 and flips
// to (200, 1100).
Vector2 SdlInput::FromWindow(float x, float y) const {
    int windowWidth = 0, windowHeight = 0;
    SDL_Window* window = renderer_ ? SDL_RenderGetWindow(renderer_) : nullptr;
    if (window) SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    // The window's points may be fewer than its pixels (high-density displays).
    const float sx = windowWidth > 0 ? static_cast<float>(screen_->width) / windowWidth : 1.0f;
    const float sy = windowHeight > 0 ? static_cast<float>(screen_->height) / windowHeight : 1.0f;
    return {x * sx, screen_->height - y * sy};
}

Vector2 SdlInput::FromNormalized(float x, float y) const {
    return {x * screen_->width, (1.0f - y) * screen_->height};
}

// Gives the touch number of a finger, its slot plus 1, or -1 when it has none. Known fingers are
// looked up before a slot is claimed, so a repeated press keeps its number instead of taking a
// second slot.
int SdlInput::FingerOf(SDL_TouchID touch, SDL_FingerID finger, bool claim) {
    for (int i = 0; i < kMaxFingers; ++i)
        if (fingers_[i].down && fingers_[i].touch == touch && fingers_[i].finger == finger) return kFirstTouchFinger + i;
    if (!claim) return -1;
    for (int i = 0; i < kMaxFingers; ++i) {
        if (fingers_[i].down) continue;
        fingers_[i] = {true, touch, finger};
        return kFirstTouchFinger + i;
    }
    return -1;  // more fingers than the game follows
}

void SdlInput::Poll() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
}

void SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        HandleWindow(event.window);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Touch screens also send mouse events made from the fingers; those come as touches instead.
        if (!input_ || event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        mouseAt_ = FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        // A second press without a release moves mouseAt_ but begins no new touch.
        if (!mouseDown_) input_->BeginTouch(kMouseFinger, mouseAt_);
        mouseDown_ = true;
        break;
    case SDL_MOUSEMOTION:
        if (!input_ || !mouseDown_ || event.motion.which == SDL_TOUCH_MOUSEID) break;
        mouseAt_ = FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        input_->MoveTouch(kMouseFinger, mouseAt_);
        break;
    case SDL_MOUSEBUTTONUP:
        if (!input_ || !mouseDown_ || event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        mouseAt_ = FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        input_->EndTouch(kMouseFinger, mouseAt_);
        mouseDown_ = false;
        break;
    case SDL_FINGERDOWN:
        if (!input_) break;
        // A finger that finds all slots taken stays ignored until it is pressed again, since
        // motion and release never claim a slot.
        if (const int id = FingerOf(event.tfinger.touchId, event.tfinger.fingerId, true); id >= 0)
            input_->BeginTouch(id, FromNormalized(event.tfinger.x, event.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        if (!input_) break;
        if (const int id = FingerOf(event.tfinger.touchId, event.tfinger.fingerId, false); id >= 0)
            input_->MoveTouch(id, FromNormalized(event.tfinger.x, event.tfinger.y));
        break;
    case SDL_FINGERUP:
        if (!input_) break;
        if (const int id = FingerOf(event.tfinger.touchId, event.tfinger.fingerId, false); id >= 0) {
            input_->EndTouch(id, FromNormalized(event.tfinger.x, event.tfinger.y));
            fingers_[id - kFirstTouchFinger].down = false;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event.key);
        break;
    case SDL_TEXTINPUT:
        if (input_) input_->TypeText(event.text.text);
        break;
    case SDL_DROPFILE:
        if (event.drop.file) {
            if (auto* drops = world_.FindService<engine::FileDrops>()) drops->Drop(event.drop.file);
            // SDL hands over ownership of the path, so it is freed even when the world has no
            // FileDrops.
            SDL_free(event.drop.file);
        }
        break;
    default:
        break;
    }
}

void SdlInput::HandleKey(const SDL_KeyboardEvent& event) {
    if (!keys_) return;
    const std::optional<Key> key = KeyOf(event.keysym.sym);
    if (!key) return;
    bool& held = held_[static_cast<std::size_t>(*key)];
    if (event.type == SDL_KEYDOWN) {
        // Counts as a repeat only if the press was seen here: a key still held after LoseFocus
        // cleared its flag starts as a new press.
        keys_->KeyDown(*key, event.repeat != 0 && held);
        held = true;
    } else if (held) {
        keys_->KeyUp(*key);
        held = false;
    }
}

void SdlInput::HandleWindow(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        // The event carries window points, which can be fewer than the renderer's pixels, so its
        // numbers serve only without a renderer.
        if (renderer_) {
            SyncScreenSize();
        } else if (event.data1 > 0 && event.data2 > 0) {
            screen_->width = event.data1;
            screen_->height = event.data2;
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // focused_ starts true, so a gain with no loss before it broadcasts nothing.
        if (focused_) break;
        focused_ = true;
        world_.BroadcastApplicationFocus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (!focused_) break;
        focused_ = false;
        // Lifts held input before the broadcast, so what reacts to the focus loss runs after the
        // cancels.
        LoseFocus();
        world_.BroadcastApplicationFocus(false);
        break;
    default:
        break;
    }
}

void SdlInput::LoseFocus() {
    // Releases would go to another window: lift what is held so no finger or key stays down for ever.
    if (!input_) return;
    // Touches are cancelled rather than ended, while keys below get an ordinary KeyUp.
    if (mouseDown_) input_->CancelTouch(kMouseFinger);
    mouseDown_ = false;
    for (int i = 0; i < kMaxFingers; ++i) {
        if (!fingers_[i].down) continue;
        input_->CancelTouch(kFirstTouchFinger + i);
        fingers_[i].down = false;
    }
    for (std::size_t k = 0; k < held_.size(); ++k) {
        if (!held_[k]) continue;
        held_[k] = false;
        keys_->KeyUp(static_cast<Key>(k));
    }
}

}  // namespace backends::sdl
