// The side-view camera: world x along the stage, y up, looking along +z. It shows what lies around its
// object's position; the game moves it (following the hero) and zooms it by its field of view.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class World;

class Camera : public Component {
public:
    static constexpr float kReferenceFieldOfView = 60;  // degrees at which the view is viewHeight high
    static constexpr const char* kMainCameraTag = "MainCamera";

    // World units from the bottom to the top of the view at the reference field of view.
    float viewHeight = 10;
    // Vertical degrees, kept within [1, 179] when used. The view is drawn flat (no perspective), but its height
    // follows tan(fieldOfView / 2) as a perspective camera's would at a fixed distance: narrower zooms in.
    float fieldOfView = kReferenceFieldOfView;
    // Renderers further in front of the camera than this (world z beyond the camera's z plus this) are not
    // drawn, as a perspective camera's far plane would leave them out: objects parked far behind the stage.
    float farClipPlane = 1000;
    Color backgroundColor = Color::Hex(0x9ccfee);  // fills the view before anything is drawn

    // World units from the bottom to the top of the view now.
    float visibleHeight() const;
    // Screen pixels (origin bottom-left, y up) of a world point on a screen of the given size, and back
    // (to the plane z = 0).
    Vector2 WorldToScreenPoint(Vector3 world, Vector2 screenSize) const;
    Vector3 ScreenToWorldPoint(Vector2 screen, Vector2 screenSize) const;
    // The world rectangle in view on a screen of the given size.
    Rect ViewRect(Vector2 screenSize) const;

    // The camera the world is drawn with: the first active camera, in hierarchy order, whose object is tagged
    // "MainCamera", else the first active camera; null when there is none.
    static Camera* main(const World& world);
};

}  // namespace engine
