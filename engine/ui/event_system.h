// Routes touches to the UI, after Input has applied the frame's events:
//   - touch 0 (the oldest finger) presses the topmost control under it; releasing it over the same control
//     clicks a Button or focuses an InputField; tapping anywhere else ends editing of the focused field;
//   - any finger that goes down on a ScrollRect can drag it; once it has moved more than dragThreshold
//     pixels it drags, and a press it started on a control inside the list is cancelled;
//   - the focused InputField receives the frame's typed text.
// Hits skip inactive objects, disabled graphics, graphics that are not raycast targets, and everything
// under a CanvasGroup that does not block raycasts; a control that is not interactable still takes the hit
// but does not react. It also keeps the enabled canvases, in draw order, for the draw list and the hits.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class Canvas;
class Graphic;
class InputField;
class ScrollRect;
class Selectable;

class EventSystem : public WorldService {
public:
    static constexpr int kMaxPointers = 10;

    explicit EventSystem(World& world);

    float dragThreshold = 10;  // pixels

    // ---- canvases (Canvas registers itself while enabled)
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    // Enabled canvases in draw order: by sortingOrder, then by the order they were enabled. A canvas inside
    // another is drawn as part of it: users skip those that are not isRootCanvas().
    std::span<Canvas* const> canvases();

    // ---- queries
    // The topmost graphic a touch at this point would hit; null when none.
    Graphic* Raycast(Vector2 screenPoint);
    bool IsPointerOverUi(Vector2 screenPoint) { return Raycast(screenPoint) != nullptr; }
    // Whether that finger is down this frame and over a UI graphic that takes touches.
    bool IsPointerOverUi(int fingerId);
    // The control and the list a hit belongs to: the nearest ones on the graphic's object or above it.
    static Selectable* SelectableOf(Graphic* hit);
    static ScrollRect* ScrollRectOf(Graphic* hit);

    // ---- keyboard focus (the backend starts text input while a field is focused)
    InputField* focusedField() const { return focused_; }
    void SetFocus(InputField* field);     // the previous field ends editing
    void ForgetFocus(InputField& field);  // the field gave up focus itself

    void BeginFrame() override;
    void OnObjectDestroyed(GameObject& object) override;

private:
    struct Pointer {
        bool used = false;
        int fingerId = 0;
        Vector2 pressPosition;
        Selectable* press = nullptr;
        ScrollRect* scroll = nullptr;
        bool dragging = false;
        bool seen = false;  // still down this frame
    };

    Pointer* FindPointer(int fingerId);
    Pointer* NewPointer(int fingerId);
    void PointerBegan(Pointer& p, Vector2 position, bool primary);
    void PointerMoved(Pointer& p, Vector2 position, bool moved);
    void PointerEnded(Pointer& p, Vector2 position, bool canceled);
    void ReleasePointer(Pointer& p);
    bool ScrollTaken(const ScrollRect* scroll) const;
    void SortCanvases();

    World& world_;
    std::vector<Canvas*> canvases_;
    std::uint64_t nextCanvasOrder_ = 0;
    std::array<Pointer, kMaxPointers> pointers_{};
    InputField* focused_ = nullptr;
};

}  // namespace engine
