// The pop-up that presents one item: its picture, the score that earned it and, for an item not released
// yet, its release month. The result's unlock pop-ups and the reward list's release pop-ups are each one.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "game/progression/item_release_info.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class NewItemEffect : public engine::Component {
public:
    ItemReleaseInfo parent;  // the record shown

    // ---- scene references
    engine::Text* descriptLabel = nullptr;     // "Score Reach" (either label may be absent)
    engine::Text* releaseDateLabel = nullptr;  // "Release Date"
    engine::Image* previewImage = nullptr;

    void Setup(const ItemReleaseInfo& info, std::uint64_t targetScore);

    // "Sprites/<flag>/<kind>", or the fallback of the item's type ("Sprites/Character<kind>" style names:
    // `characterFallback` / `themeFallback`) when the item has no picture of its own.
    static std::string Picture(const ItemReleaseInfo& info, const char* kind, const char* characterFallback,
                               const char* themeFallback);
    // The month as the release texts take it: its number in Chinese, its English name otherwise; a month
    // outside 1..12 is shown as its number.
    static std::string MonthParameter(int month);
};
