// Builds the score rewards' screens of the game scene: on the result screen a progress strip under each
// board (the bar, the next item, the all-unlocked note and a button to the list) with the unlock pop-ups
// and the hint (with the RewardManager that drives them); the reward list on its own canvas with its
// button on the title and the release pop-ups of the scene start (with the RewardFullList).
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

class UIManager;

struct RewardScreens {
    static constexpr int kListSortingOrder = 31;  // above the full board, below the account layer
    static constexpr float kRowHeight = 96;

    // After LeaderboardScreens::Build: the result screen, its boards and the title must exist.
    static void Build(engine::World& world, engine::GameObject& canvas, UIManager& ui);
};
