/*
 * Keeps the release table in memory and answers lookups by a linear scan. Load fills infos,
 * GetInfo and GetInfos read it, and NextOwned combines a copy of one kind's records with the
 * player's flags to find the next choice.
 */
#include "game/progression/item_release_manager.h"

#include <algorithm>
#include <string>

#include "engine/log/log.h"
#include "game/online/version_controller.h"
#include "game/progression/flag_manager.h"

void ItemReleaseManager::Load() {
    // Clearing the list invalidates every pointer GetInfo has given out, so none may be kept
    // across a reload.
    infos.clear();
    TarnCore::Common::VersionController::LoadSetting(kTableName, [this](const std::string& line) {
        if (auto info = ItemReleaseInfo::FromLine(line))
            infos.push_back(std::move(*info));
        else
            engine::Log::Warning(std::string(kTableName) + ": a line that does not read is skipped");
    });
}

const ItemReleaseInfo* ItemReleaseManager::GetInfo(int index) const {
    for (const ItemReleaseInfo& info : infos)
        if (info.index == index) return &info;
    return nullptr;
}

std::vector<ItemReleaseInfo> ItemReleaseManager::GetInfos(ReleaseItemType type) const {
    std::vector<ItemReleaseInfo> result;
    for (const ItemReleaseInfo& info : infos)
        if (info.itemType == type) result.push_back(info);
    return result;
}

int ItemReleaseManager::NextOwned(ReleaseItemType type, int current, int starting) const {
    std::vector<ItemReleaseInfo> list = GetInfos(type);
    const auto at = std::find_if(list.begin(), list.end(), [current](const ItemReleaseInfo& i) { return i.index == current; });
    if (at != list.end()) std::rotate(list.begin(), at, list.end());
    const FlagManager& flags = FlagManager::Instance();
    // After the turn, index 0 is the current item, so the search starts at 1 and wraps round: with
    // items 0, 1, 2 and current 1 the order is 1, 2, 0.
    for (std::size_t i = 1; i < list.size(); ++i) {
        const ItemReleaseInfo& info = list[i];
        if (info.isReleased && (info.index == starting || flags.GetFlag(info.index) > 1)) return info.index;
    }
    return current;
}
