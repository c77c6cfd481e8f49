// The friends' markers of the stage: a post carrying a flag per display rank (gold, silver, bronze, blue)
// with the friend's avatar in the flag's round window, the rank's medal on top, and the plain blue flag
// for friends without display rank. The stage uses them in turn.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

class StageManager;

struct MilestonePrefab {
    static constexpr int kMarkers = 3;  // more than can stand in view at once
    static constexpr int kRanks = 5;    // display ranks 0 to 4

    // Makes the markers, hidden, under the stage's object and hands them to the stage.
    static void Build(engine::World& world, engine::GameObject& stageObject, StageManager& stage);
};
