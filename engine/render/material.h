// Materials: named colour properties shared by every renderer that uses them; "_BaseColor" is the one the
// game sets (scenery day and night fades, random looks) and the one the renderer multiplies in.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Material {
public:
    static constexpr std::string_view kBaseColor = "_BaseColor";

    // A lit material is tinted by the scene's ambient colours and lights; an unlit one (sky, glowing windows,
    // sparkles) shows its colours as they are.
    explicit Material(std::string name = "Default", bool lit = true) : name(std::move(name)), lit(lit) {}

    std::string name;
    bool lit = true;

    // Setting a property that does not exist yet adds it (that allocates: set up materials at load).
    void SetColor(std::string_view property, Color color);
    // The property's colour; white, the neutral tint, when the material has no such property.
    Color GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;

    // Shorthands for "_BaseColor", which every material has (white unless set).
    Color color() const { return baseColor_; }
    void SetColor(Color color) { baseColor_ = color; }

    // A copy with the same properties, for a renderer that needs its own.
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

private:
    Color baseColor_ = Color::White();
    std::vector<std::pair<std::string, Color>> colors_;  // every other property; few per material
};

}  // namespace engine
