// What the stage needs from the run it is built for. The run implements it (GameFlowManager) and the scene's
// builder hands it to the stage manager and the generator; the stage knows nothing else of the run.
#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class StageRun {
public:
    // Stage units per second: the stage streams at the run's shared speed.
    virtual float RunSpeed() const = 0;
    // The pattern set the next pattern comes from, drawn with the current level's weights.
    virtual int GetPatternSetIndex() = 0;
    // The hero's body, or none: a friend's marker hides once the hero has passed it.
    virtual const engine::Transform* HeroBody() const = 0;
    // A block, obstacle or pickup was just made for a ring: the run hands its detectors what they act on.
    virtual void AttachPiece(engine::GameObject& piece) = 0;

protected:
    ~StageRun() = default;
};
