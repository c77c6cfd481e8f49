/*
 * Gathers the outcome of a run from the flow, runner and stage objects of a world and prints it as
 * one line of key=value pairs. Each object is looked up separately, and the fields of a missing
 * one keep their defaults.
 */
#include "game/run/run_summary.h"

#include <cstdio>

#include "engine/core/world.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"
#include "game/stage/stage_manager.h"

RunSummary RunSummary::Collect(const engine::World& world, std::uint64_t seed) {
    RunSummary s;
    s.seed = seed;
    s.frames = world.time().frameCount;
    const auto* flow = world.FindObjectOfType<GameFlowManager>(true);
    const auto* runner = world.FindObjectOfType<RunnerManager>(true);
    if (runner) {
        s.distance = runner->GetPosForStat();
        // Any state other than Die or Fall counts as "time", so "none" remains only when there is
        // no runner.
        if (runner->runState == RunnerState::Die) s.end = "obstacle";
        else if (runner->runState == RunnerState::Fall) s.end = "hole";
        else s.end = "time";
        s.character = runner->character();
    }
    if (const auto* stage = world.FindObjectOfType<StageManager>(true)) s.theme = stage->themeNumber();
    if (flow) {
        s.score = flow->score();
        s.fish = flow->stat.fishCount;
        s.bigFish = flow->stat.bigFishCount;
        s.snow = flow->stat.snowCount;
        s.bonusItems = flow->stat.allBonusCount;
        s.bonusTimes = static_cast<int>(flow->bonusRate);
        // Until the result is shown, upload stays "none", which keeps an unfinished run apart from
        // a failed upload.
        if (flow->isResultShown()) s.upload = flow->isResultUploaded() ? "sent" : "failed";
    }
    return s;
}

std::string RunSummary::Line() const {
    char text[320];
    // snprintf cuts the line at 319 characters plus the terminator, so a new field must fit in the
    // buffer.
    std::snprintf(text, sizeof text,
                  "seed=%llu frames=%lld distance=%.2f score=%llu fish=%d big_fish=%d snow=%d bonus_items=%d "
                  "bonus_times=%d end=%s upload=%s theme=%d character=%d",
                  static_cast<unsigned long long>(seed), frames, static_cast<double>(distance),
                  static_cast<unsigned long long>(score), fish, bigFish, snow, bonusItems, bonusTimes, end.c_str(),
                  upload.c_str(), theme, character);
    return text;
}
