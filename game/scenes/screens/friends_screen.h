// Builds the friends screen of the game scene on its own canvas: the three tabs with their rows, the
// action bars, the player's code with its share, new-code, QR and scan controls, the dialogs and the
// connecting panel, with the FriendUI that drives them; the title's friends button with its badge; and the
// FriendManager, made once the hearts exist so that its bonus reaches their refills.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace TarnCore::Friend {
class FriendUI;
}

struct FriendsScreen {
    static constexpr int kSortingOrder = 32;  // above the full board and the reward list, below the account layer
    static constexpr float kRowHeight = 96;

    // Everything starts hidden; `title` (when given) gets the friends button; with `rankingLayer` (a layer of
    // the result screen) the result also gets its friend ranking and notices.
    static TarnCore::Friend::FriendUI& Build(engine::World& world, engine::GameObject* title,
                                             engine::GameObject* rankingLayer = nullptr);
};
