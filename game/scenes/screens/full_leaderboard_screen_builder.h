// Builds the full board screen on its own canvas (the two world boards side by side, each with the
// player's own rank and score and a scrolling list of rows), its row template, and the button on the title
// that opens it.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

class FullLeaderboardUI;
class FullLeaderboardSubUI;

struct FullLeaderboardScreenBuilder {
    static constexpr float kRowHeight = 46;
    static constexpr float kColumnWidth = 530;
    static constexpr float kListHeight = 392;

    // One row of a list: rank, name and score on a light strip; the player's own strip under it.
    static engine::GameObject& MakeRow(engine::World& world, engine::GameObject* parent);
    // One board: its title, the player's own rank and score, and the scrolling list, 560 high, its top
    // centre at (x, -70) from the top of `panel`.
    static FullLeaderboardSubUI& BuildColumn(engine::World& world, engine::GameObject& panel, const char* name, float x,
                                             const char* title, const char* titleKey);

    // `title` (may be null) gets the button that opens the screen.
    static FullLeaderboardUI& Build(engine::World& world, engine::GameObject* title);
};
