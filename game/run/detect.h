// The base detector on everything the hero can touch. On its own it is a slowing obstacle; subclasses are
// pickups, deadly obstacles, holes and roll triggers. The runner calls Detected() on contact.
#pragma once

#include "game/stage/stage_contact.h"

class GameFlowManager;
class RunnerManager;

class Detect : public StageContact {
public:
    static constexpr float kSlowFactor = 0.85f;
    static constexpr float kSlowFloor = 4.0f;  // a slowing obstacle never leaves the run slower than this

    // Deadly and hole contacts since launch, counted also when they do not kill.
    static inline int dieCount = 0;

    // What the detector acts on, handed over once when its piece of the stage is made
    // (GameFlowManager::AttachPiece): the run a pickup scores in, the hero a hazard or a roll zone moves.
    GameFlowManager* flow = nullptr;
    RunnerManager* runner = nullptr;
    void JoinRun(GameFlowManager& run, RunnerManager* hero) {
        flow = &run;
        runner = hero;
    }

    // What a contact does. Here: the run slows to 85 %, never below 4 units per second.
    virtual void Detected();

protected:
    // `flow` or `runner`; null, with an error logged, when the detector was never handed one.
    GameFlowManager* CheckedFlow() const;
    RunnerManager* CheckedRunner() const;
};
