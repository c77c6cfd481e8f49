// The autoplay bot: looks at the stage ahead, plans taps with the runner model and plays them through raw
// touch events of engine::Input, one finger, as a player would. Register it before Input, so that its
// BeginFrame queues this frame's touches before they are applied.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/world.h"
#include "game/run/runner_model.h"
#include "game/run/stage_ahead.h"

class AutoplayBot : public engine::WorldService {
public:
    // A finger on the screen from `begin` to `end` (the frame its release is seen), left or right half.
    struct Press {
        std::int64_t begin = 0;
        std::int64_t end = 0;
        bool left = true;
    };
    // The presses still to play, in time order.
    struct Plan {
        static constexpr int kMaxPresses = 8;
        std::array<Press, kMaxPresses> presses{};
        int count = 0;
        bool Add(Press p);
        ModelTouch TouchAt(std::int64_t frame, const RunnerModel::Screen& screen) const;
    };
    // How a plan does from a given model state.
    struct Outcome {
        std::int64_t deadlyFrame = -1;  // the first frame an obstacle or hole is met, -1 for none
        int slowing = 0;
        bool safe() const { return deadlyFrame < 0; }
    };

    // The speed over the frames ahead: the level timer raises it at a known frame.
    struct SpeedPlan {
        float now = 5;
        std::int64_t changeFrame = -1;  // the frame of the next level-up, -1 for none
        float next = 5;
        float At(std::int64_t frame) const { return changeFrame >= 0 && frame >= changeFrame ? next : now; }
    };

    explicit AutoplayBot(engine::World& world);

    void BeginFrame() override;

    // Plays `plan` from `start` at `frame` over the boxes until the known stage ends or `maxFrames` pass.
    static Outcome Simulate(RunnerModel start, const Plan& plan, std::int64_t frame, SpeedPlan speed, float deltaTime,
                            std::span<const ModelHazard> hazards, float knownUntil, int maxFrames);
    // The plan the bot would follow from `model` at `frame`, keeping a press under way; none when every
    // try meets an obstacle.
    static std::optional<Plan> Search(const RunnerModel& model, const Plan& current, std::int64_t frame,
                                      SpeedPlan speed, float deltaTime, std::span<const ModelHazard> hazards,
                                      float knownUntil, int depth);

    // How many moves ahead a search may chain when no single move clears the view (2 in play).
    int searchDepth = 2;

    int replans() const { return replans_; }
    int desyncs() const { return desyncs_; }

private:
    void SyncModel();
    SpeedPlan ReadSpeed(std::int64_t frame) const;
    void Touch(std::int64_t frame);

    engine::World& world_;
    RunnerModel model_;
    StageAhead ahead_;
    Plan plan_;
    ModelTouch lastTouch_;
    bool lastAccepted_ = false;
    bool modelReady_ = false;
    bool fingerDown_ = false;
    int lastNewestBlock_ = -2;
    int sceneLoads_ = -1;
    float lastDelta_ = 0;
    int replans_ = 0;
    int desyncs_ = 0;
};
