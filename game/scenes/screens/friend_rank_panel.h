// Builds the friends' part of the result screen: the strip under the result panel with the friend ranking
// (the player among the accepted friends, by total or by best score) under its cover, and the four notices
// of who passed whom, wired to the friends screen's logic.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace TarnCore::Friend {
class FriendUI;
}

struct FriendRankPanel {
    // The strip goes on `stripLayer` (under the result's popups), the notices over everything of the result.
    static void Build(engine::World& world, engine::GameObject& stripLayer, engine::GameObject& resultRoot,
                      TarnCore::Friend::FriendUI& ui);
};
