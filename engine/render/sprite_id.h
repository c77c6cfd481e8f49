// Sprites by id: the draw list and the backends name art ("Sprites/1000/ButtonIcon") by a small interned id,
// so building a frame copies no strings. The backend turns an id back into its name to find the art.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct SpriteId {
    std::uint32_t value = 0;  // 0: no sprite; a quad without a sprite is a plain filled rectangle

    // The id of a name, the same for the whole process; the empty name is "no sprite". Interning a new name
    // allocates, so renderers intern when they are set up, never per frame. Main thread only.
    static SpriteId Of(std::string_view name);
    // The name the id was made from ("" for no sprite or an unknown id).
    const std::string& name() const;

    explicit operator bool() const { return value != 0; }
    constexpr bool operator==(const SpriteId&) const = default;
};

}  // namespace engine
