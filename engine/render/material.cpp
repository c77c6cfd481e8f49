/*
 * Keeps a material's named colours, the base colour in a field of its own and the others in a
 * vector searched in order.
 */
#include "engine/render/material.h"

namespace engine {

void Material::SetColor(std::string_view property, Color color) {
    // Without this branch the base colour would land in the vector, where color() does not look.
    if (property == kBaseColor) {
        baseColor_ = color;
        return;
    }
    for (auto& [name, value] : colors_)
        if (name == property) {
            value = color;
            return;
        }
    colors_.emplace_back(std::string(property), color);
}

Color Material::GetColor(std::string_view property) const {
    if (property == kBaseColor) return baseColor_;
    for (auto& [name, value] : colors_)
        if (name == property) return value;
    return Color::White();
}

bool Material::HasColor(std::string_view property) const {
    if (property == kBaseColor) return true;
    for (auto& [name, value] : colors_)
        if (name == property) return true;
    return false;
}

}  // namespace engine
