// A headless world with the input services and one canvas, and shorthands to build UI and touch it.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_services.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine::testing {

class UiWorld {
public:
    World world;
    Screen* screen;
    Input* input;
    EventSystem* events;
    Canvas* canvas;

    UiWorld() {
        AddInputServices(world);
        screen = world.FindService<Screen>();
        input = world.FindService<Input>();
        events = world.FindService<EventSystem>();
        canvas = &MakeCanvas("Canvas");
    }

    Canvas& MakeCanvas(std::string name, int sortingOrder = 0) {
        GameObject& o = world.CreateObject(std::move(name));
        RectTransform::Of(o);
        Canvas& c = o.AddComponent<Canvas>();
        c.sortingOrder = sortingOrder;
        return c;
    }

    // An element with point anchors at anchor, its pivot there too, offset by position.
    GameObject& Element(GameObject& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size) {
        GameObject& o = world.CreateObject(std::move(name), &parent);
        RectTransform& rt = RectTransform::Of(o);
        rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        return o;
    }
    GameObject& Element(std::string name, Vector2 anchor, Vector2 position, Vector2 size) {
        return Element(canvas->gameObject(), std::move(name), anchor, position, size);
    }
    // An element whose screen rect (with the default 1280 × 720 screen and canvas) is exactly r.
    GameObject& Box(GameObject& parent, std::string name, Rect r) {
        return Element(parent, std::move(name), {0, 0}, {r.x, r.y}, {r.width, r.height});
    }
    GameObject& Box(std::string name, Rect r) { return Box(canvas->gameObject(), std::move(name), r); }

    void Tap(Vector2 at, int finger = 0) {
        input->BeginTouch(finger, at);
        input->EndTouch(finger, at);
        world.Step(2);
    }
    void Press(Vector2 at, int finger = 0) {
        input->BeginTouch(finger, at);
        world.Step();
    }
    void MoveTo(Vector2 at, int finger = 0) {
        input->MoveTouch(finger, at);
        world.Step();
    }
    void Release(Vector2 at, int finger = 0) {
        input->EndTouch(finger, at);
        world.Step();
    }
};

}  // namespace engine::testing
