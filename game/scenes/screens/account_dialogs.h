// Builds the account layer of the game scene: the account dialogs, the two reminders and the shared popup,
// on their own canvas above the other screens, with the AccountUI that drives them (its references set).
#pragma once

namespace engine {
class World;
}

namespace TarnCore::Account {

class AccountUI;

struct AccountDialogs {
    static constexpr int kSortingOrder = 40;  // above the HUD and its panels, below the loading overlays

    // Everything starts hidden; the controls of other screens open the dialogs through AccountUI.
    static AccountUI& Build(engine::World& world);
};

}  // namespace TarnCore::Account
