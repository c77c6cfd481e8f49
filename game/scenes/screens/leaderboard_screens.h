// Builds the board screens of the game scene: on the result screen the two small world boards with their
// arrows, the effect rows, stars and counter effects, the new-record popups and the network error panel
// (with the LeaderboardUI and the ResultEffectHandler that drive them); the full board screen on its own
// canvas with its button on the title; and, last, the leaderboard manager, which draws the boards when it
// wakes.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

class UIManager;

struct LeaderboardScreens {
    static constexpr int kFullBoardSortingOrder = 30;  // above the HUD's screens, below the account layer
    static constexpr int kFlyStars = 16;                // per board; a fly effect uses at most 14
    static constexpr int kRewardStars = 6;
    static constexpr int kFullBoardRows = 100;          // the rows the server lists

    // `canvas` is the HUD canvas the result screen was built on; the result screen and the title must exist.
    static void Build(engine::World& world, engine::GameObject& canvas, UIManager& ui);
};
