// The pixel size of a named sprite, for Image's native size and preserved aspect. The resources registry
// registers this service and sets the lookup; without it, sprite sizes are unknown.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class SpriteSizes : public WorldService {
public:
    using Lookup = std::function<std::optional<Vector2>(std::string_view spriteName)>;

    explicit SpriteSizes(Lookup lookup = {}) : lookup_(std::move(lookup)) {}
    void SetLookup(Lookup lookup) { lookup_ = std::move(lookup); }
    std::optional<Vector2> SizeOf(std::string_view spriteName) const {
        return lookup_ && !spriteName.empty() ? lookup_(spriteName) : std::nullopt;
    }

private:
    Lookup lookup_;
};

}  // namespace engine
