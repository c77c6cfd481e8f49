/*
 * Fills a pop-up from one release record: it picks the picture, then writes the score and date
 * texts through the localisation manager, whose parameter arrays are flat runs of name and value.
 * Labels and images that are not set are passed over, so pop-ups with different parts can share
 * the class. Showing the object is left to the caller.
 */
#include "game/progression/new_item_effect.h"

#include <array>

#include "engine/core/world.h"
#include "engine/res/resource_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/number_format.h"
#include "game/localisation/localization_manager_core.h"

namespace {

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

}  // namespace

std::string NewItemEffect::Picture(const ItemReleaseInfo& info, const char* kind, const char* characterFallback,
                                   const char* themeFallback) {
    // Character 1002 with kind "Get" looks for "Sprites/1002/Get"; if that is missing, Setup's
    // fallbacks give "Sprites/GetCharacter".
    const std::string own = "Sprites/" + std::to_string(info.index) + "/" + kind;
    if (engine::Resources().FindSprite(own)) return own;
    return std::string("Sprites/") + (info.itemType == ReleaseItemType::Character ? characterFallback : themeFallback);
}

std::string NewItemEffect::MonthParameter(int month) {
    // The range test also protects the table lookup below, as a default-made record has month 0.
    if (month < 1 || month > 12 || TarnCore::Common::LocalizationManagerCore::Instance().IsChinese())
        return std::to_string(month);
    return kMonths[month - 1];
}

void NewItemEffect::Setup(const ItemReleaseInfo& info, std::uint64_t targetScore) {
    parent = info;
    auto& texts = TarnCore::Common::LocalizationManagerCore::Instance();
    if (previewImage) previewImage->sprite = Picture(info, "Get", "GetCharacter", "GetTheme");
    if (descriptLabel) {
        const std::array<std::string, 2> param{"score", NumberFormat::Grouped(targetScore)};
        texts.UpdateString(descriptLabel, "Score Reach", param);
    }
    if (releaseDateLabel) {
        const std::array<std::string, 4> param{"year", std::to_string(info.releaseYear), "month",
                                               MonthParameter(info.releaseMonth)};
        texts.UpdateString(releaseDateLabel, "Release Date", param);
    }
}
