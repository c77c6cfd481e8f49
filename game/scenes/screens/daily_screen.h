// Builds the daily board screen on its own canvas (the day's rows with the player's rank today beside the
// day, the time left, the ghost and the play button), the button on the title that opens it, and the daily
// line of the result screen.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

struct DailyScreen {
    static constexpr int kSortingOrder = 33;  // above the full board and the friends, below the account layer
    static constexpr float kTitleButtonX = -18 - 2 * (84 + 14);  // the title's top-right row, before the switches

    // `title` (may be null) gets the button that opens the screen.
    static void Build(engine::World& world, engine::GameObject* title);
    // The result panel's daily line (hidden until a daily run's rank is asked for), between the distance and
    // the next button.
    static void BuildResultLine(engine::World& world, engine::GameObject& resultPanel);
};
