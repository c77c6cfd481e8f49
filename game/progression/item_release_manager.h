// The item release table ("ReleaseItem", a remote table): every unlockable theme and character with whether
// it is out yet and its release month. The title's next-theme and next-character buttons and the reward
// list read it. One per game scene.
#pragma once

#include <vector>

#include "game/common/tarn_singleton_behaviour.h"
#include "game/progression/item_release_info.h"

class ItemReleaseManager : public TarnSingletonBehaviour<ItemReleaseManager> {
public:
    static constexpr const char* kTableName = "ReleaseItem";

    std::vector<ItemReleaseInfo> infos;  // in file order

    // The first record of a flag number, or none.
    const ItemReleaseInfo* GetInfo(int index) const;
    // Every record of a kind, in file order.
    std::vector<ItemReleaseInfo> GetInfos(ReleaseItemType type) const;

    // The item after `current` that can be chosen: the records of the kind turned so that `current`'s comes
    // first (unturned when it has none), then from the second on the first that is released and owned
    // (flag above 1, or `starting`, the item every player has). `current` when there is none.
    int NextOwned(ReleaseItemType type, int current, int starting) const;

    // Reads the table again (the version check delivered a newer one).
    void Load();

protected:
    void Awake() override { Load(); }
};
