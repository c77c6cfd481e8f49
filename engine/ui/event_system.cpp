/*
 * Follows fingers from press to release and turns them into control presses, list drags and focus
 * changes. BeginFrame matches touches to pointer slots by finger id, runs the step for their
 * phase, frees slots whose finger vanished, then gives typed text to the focused field. Hit tests
 * traverse the root canvases in draw order. Canvases, controls and lists are held as raw pointers,
 * so OnObjectDestroyed has to drop them.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {

// Keeps the last (topmost) graphic that takes a touch at the point.
struct HitFinder final : UiGraphicVisitor {
    Vector2 point;
    Graphic* hit = nullptr;
    explicit HitFinder(Vector2 p) : point(p) {}
    void Visit(const UiGraphicVisit& v) override {
        if (!v.graphic.raycastTarget || !v.blocksRaycasts) return;
        if (!v.screenRect.Contains(point) || (v.clipped && !v.clip.Contains(point))) return;
        // Overwrites earlier hits, because a graphic visited later is drawn on top.
        hit = &v.graphic;
    }
};

float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
    canvases_.reserve(16);
    // Canvases enabled before this service existed.
    for (Canvas* canvas : world.FindObjectsOfType<Canvas>())
        if (canvas->isActiveAndEnabled()) AddCanvas(*canvas);
}

void EventSystem::AddCanvas(Canvas& canvas) {
    // Adding a canvas twice would list it twice and give it a new place in the enable order.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) != canvases_.end()) return;
    // Disabling and enabling a canvas takes a new, higher number, so it moves above others with
    // the same sortingOrder.
    canvas.enableOrder_ = ++nextCanvasOrder_;
    canvases_.push_back(&canvas);
    SortCanvases();
}

void EventSystem::RemoveCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

void EventSystem::SortCanvases() {
    // Insertion sort: a handful of canvases, nearly always in order already, and no allocation.
    const auto before = [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->enableOrder() < b->enableOrder();
    };
    // The part before i is already sorted; a new canvas sinks past those that must draw after it
    // and stops at the first that need not.
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t j = i; j > 0 && before(canvases_[j], canvases_[j - 1]); --j) std::swap(canvases_[j], canvases_[j - 1]);
}

std::span<Canvas* const> EventSystem::canvases() {
    SortCanvases();  // sortingOrder may have changed since
    return canvases_;
}

Graphic* EventSystem::Raycast(Vector2 screenPoint) {
    HitFinder finder(screenPoint);
    // A nested canvas is already visited through its parent canvas, so traversing it here would
    // also put its graphics in the wrong order.
    for (Canvas* canvas : canvases())
        if (canvas->isRootCanvas()) canvas->Traverse(finder);
    return finder.hit;
}

bool EventSystem::IsPointerOverUi(int fingerId) {
    const Input* input = world_.FindService<Input>();
    const Touch* touch = input ? input->FindTouch(fingerId) : nullptr;
    return touch && IsPointerOverUi(touch->position);
}

Selectable* EventSystem::SelectableOf(Graphic* hit) {
    // Disabled controls are passed over in favour of one further up, but a control that is merely
    // not interactable is returned, so it shields what is above it in the hierarchy.
    for (GameObject* o = hit ? &hit->gameObject() : nullptr; o; o = o->parent())
        if (auto* s = o->GetComponent<Selectable>(); s && s->enabled()) return s;
    return nullptr;
}

ScrollRect* EventSystem::ScrollRectOf(Graphic* hit) {
    for (GameObject* o = hit ? &hit->gameObject() : nullptr; o; o = o->parent())
        if (auto* s = o->GetComponent<ScrollRect>(); s && s->enabled()) return s;
    return nullptr;
}

void EventSystem::SetFocus(InputField* field) {
    if (focused_ == field) return;
    InputField* previous = focused_;
    // Must change before the previous field is told: its DeactivateInputField calls ForgetFocus,
    // which would otherwise match and clear the focus.
    focused_ = field;
    if (previous) previous->DeactivateInputField();
}

void EventSystem::ForgetFocus(InputField& field) {
    if (focused_ == &field) focused_ = nullptr;
}

EventSystem::Pointer* EventSystem::FindPointer(int fingerId) {
    for (Pointer& p : pointers_)
        if (p.used && p.fingerId == fingerId) return &p;
    return nullptr;
}

EventSystem::Pointer* EventSystem::NewPointer(int fingerId) {
    for (Pointer& p : pointers_)
        if (!p.used) {
            // Clears what the slot's last finger left behind, such as a press or a drag.
            p = Pointer{};
            p.used = true;
            p.fingerId = fingerId;
            return &p;
        }
    return nullptr;  // more fingers than the UI follows: the extra ones do nothing
}

bool EventSystem::ScrollTaken(const ScrollRect* scroll) const {
    // A list follows one finger at a time; a second finger on it gets no scroll until the first
    // slot is freed.
    for (const Pointer& p : pointers_)
        if (p.used && p.scroll == scroll) return true;
    return false;
}

void EventSystem::BeginFrame() {
    Input* input = world_.FindService<Input>();
    if (!input) return;
    // Set again below for touches still reported; what stays false is swept after the loop.
    for (Pointer& p : pointers_) p.seen = false;

    for (int i = 0; i < input->touchCount(); ++i) {
        const Touch& t = input->GetTouch(i);
        Pointer* p = FindPointer(t.fingerId);
        if (t.phase == TouchPhase::Began) {
            // Frees the old slot first, so that FindPointer cannot later meet two slots with the
            // same id.
            if (p) ReleasePointer(*p);  // a finger id reused without our seeing its end
            p = NewPointer(t.fingerId);
            if (!p) continue;
            PointerBegan(*p, t.position, i == 0);
        }
        if (!p) continue;
        p->seen = true;
        switch (t.phase) {
        case TouchPhase::Began: break;
        case TouchPhase::Moved: PointerMoved(*p, t.position, true); break;
        case TouchPhase::Stationary: PointerMoved(*p, t.position, false); break;
        case TouchPhase::Ended: PointerEnded(*p, t.position, false); break;
        case TouchPhase::Canceled: PointerEnded(*p, t.position, true); break;
        }
    }
    // Covers a finger that disappeared without an Ended or Canceled touch. Slots freed in the loop
    // have used == false and are skipped.
    for (Pointer& p : pointers_)
        if (p.used && !p.seen) ReleasePointer(p);

    // Checked before typing is delivered, so a field that is no longer active gets no text.
    if (focused_ && !focused_->isActiveAndEnabled()) focused_ = nullptr;
    if (focused_ && !input->inputString().empty()) focused_->ProcessTyping(input->inputString());
}

void EventSystem::PointerBegan(Pointer& p, Vector2 position, bool primary) {
    p.pressPosition = position;
    Graphic* hit = Raycast(position);
    if (primary) {
        Selectable* control = SelectableOf(hit);
        // A tap anywhere but on the field being edited ends its editing.
        if (focused_ && control != focused_) focused_->DeactivateInputField();
        if (control && control->IsInteractable()) {
            p.press = control;
            control->PointerDown();
        }
    }
    // Not limited to the primary finger, and independent of the press: one finger may hold both a
    // control and the list around it until the threshold decides.
    if (ScrollRect* scroll = ScrollRectOf(hit); scroll && !ScrollTaken(scroll)) p.scroll = scroll;
}

void EventSystem::PointerMoved(Pointer& p, Vector2 position, bool moved) {
    // The distance is a straight line from the press point, not the sum of the steps, so a slow
    // finger still gets there over several frames. With a threshold of 10, exactly 10 pixels is
    // not yet a drag.
    if (p.scroll && !p.dragging && Distance(position, p.pressPosition) > dragThreshold) {
        p.dragging = true;
        if (p.press) {
            // Ends the press without a click, and clearing it keeps the later release from
            // clicking the control.
            p.press->PointerUp(false);
            p.press = nullptr;
        }
        p.scroll->BeginDrag(position);
    }
    // A finger at rest needs no new drag position or hit test.
    if (!moved) return;
    if (p.dragging) p.scroll->Drag(position);
    if (p.press) p.press->pointerInside_ = SelectableOf(Raycast(position)) == p.press;
}

void EventSystem::PointerEnded(Pointer& p, Vector2 position, bool canceled) {
    // The last position is applied first, so a quick swipe whose first movement arrives with its
    // end becomes a drag and not a click.
    PointerMoved(p, position, true);
    if (p.dragging) {
        p.scroll->EndDrag();
    } else if (p.press) {
        Selectable* control = p.press;
        // Cleared before PointerUp because ReleasePointer below would otherwise send a second one
        // for the same press.
        p.press = nullptr;
        // Tested against the final position, so sliding off the control and lifting there does not
        // click.
        control->PointerUp(!canceled && SelectableOf(Raycast(position)) == control);
    }
    ReleasePointer(p);
}

void EventSystem::ReleasePointer(Pointer& p) {
    // A press still held at this point ends without a click.
    if (p.press) p.press->PointerUp(false);
    if (p.dragging && p.scroll) p.scroll->EndDrag();
    p = Pointer{};
}

void EventSystem::OnObjectDestroyed(GameObject& object) {
    for (Pointer& p : pointers_) {
        // The references are dropped without calling the objects. The slot stays in use, so the
        // finger is still followed until it lifts.
        if (p.press && &p.press->gameObject() == &object) p.press = nullptr;
        if (p.scroll && &p.scroll->gameObject() == &object) {
            p.scroll = nullptr;
            // Must go together with scroll: PointerMoved and PointerEnded use the list without a
            // null check while dragging is set.
            p.dragging = false;
        }
    }
    if (focused_ && &focused_->gameObject() == &object) focused_ = nullptr;
    std::erase_if(canvases_, [&](Canvas* c) { return &c->gameObject() == &object; });
}

}  // namespace engine
