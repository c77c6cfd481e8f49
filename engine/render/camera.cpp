/*
 * Converts between world units and screen pixels for a flat view centred on the camera's object,
 * and picks the camera a world is drawn with. The conversions all take their scale from
 * visibleHeight, so a change of field of view zooms them together. Screen height sets that scale;
 * the width in view follows from the screen's proportions.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {
namespace {

float HalfTan(float degrees) {
    const float clamped = std::clamp(degrees, 1.0f, 179.0f);
    // Dividing by 360 instead of 180 halves the angle while turning it into radians. The clamp
    // keeps the result finite and above zero, which matters because it is also used as a divisor.
    return std::tan(clamped * std::numbers::pi_v<float> / 360.0f);
}

// Searches depth first and returns only a camera that satisfies wantTag; the first enabled one met
// is left in firstAny, which carries over between calls as the fallback.
Camera* FindCamera(const GameObject& object, bool wantTag, Camera*& firstAny) {
    if (!object.alive() || !object.activeInHierarchy()) return nullptr;
    for (auto& c : object.components()) {
        auto* camera = dynamic_cast<Camera*>(c.get());
        if (!camera || !camera->enabled()) continue;
        if (!firstAny) firstAny = camera;
        if (!wantTag || object.tag() == Camera::kMainCameraTag) return camera;
    }
    for (auto* child : object.children())
        if (Camera* found = FindCamera(*child, wantTag, firstAny)) return found;
    return nullptr;
}

}  // namespace

float Camera::visibleHeight() const {
    // With viewHeight 10, a field of view of 90 gives 10 * 1 / 0.577, about 17.3 units.
    return viewHeight * HalfTan(fieldOfView) / HalfTan(kReferenceFieldOfView);
}

Vector2 Camera::WorldToScreenPoint(Vector3 world, Vector2 screenSize) const {
    const Vector3 eye = transform().position();
    const float pixelsPerUnit = screenSize.y / visibleHeight();
    return {(world.x - eye.x) * pixelsPerUnit + screenSize.x * 0.5f,
            (world.y - eye.y) * pixelsPerUnit + screenSize.y * 0.5f};
}

Vector3 Camera::ScreenToWorldPoint(Vector2 screen, Vector2 screenSize) const {
    const Vector3 eye = transform().position();
    const float unitsPerPixel = visibleHeight() / screenSize.y;
    return {eye.x + (screen.x - screenSize.x * 0.5f) * unitsPerPixel,
            eye.y + (screen.y - screenSize.y * 0.5f) * unitsPerPixel, 0};
}

Rect Camera::ViewRect(Vector2 screenSize) const {
    const Vector3 eye = transform().position();
    const float height = visibleHeight();
    const float width = screenSize.y > 0 ? height * screenSize.x / screenSize.y : 0;
    return {eye.x - width * 0.5f, eye.y - height * 0.5f, width, height};
}

Camera* Camera::main(const World& world) {
    Camera* firstAny = nullptr;
    for (auto& object : world.objects()) {
        // Children are reached through their root, which keeps the search in hierarchy order.
        if (object->parent()) continue;
        if (Camera* tagged = FindCamera(*object, true, firstAny)) return tagged;
    }
    return firstAny;
}

}  // namespace engine
