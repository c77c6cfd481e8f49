// Builds the full board screen on its own canvas (the two world boards side by side, each with the
// player's own rank and score and a scrolling list of rows), its row template, and the button on the title
// that opens it.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

class FullLeaderboardUI;

struct FullLeaderboardScreenBuilder {
    static constexpr float kRowHeight = 46;

    // `title` (may be null) gets the button that opens the screen.
    static FullLeaderboardUI& Build(engine::World& world, engine::GameObject* title);
};
