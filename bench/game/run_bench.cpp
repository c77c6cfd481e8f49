// A ten-minute bot run of the headless game at 60 frames per second: simulated frames per second as a
// ratio to real time (target 2,000x or more) and heap allocations per frame once the stage is built
// (target 0), with the frames that allocated counted apart so a rare one shows (FLOEBOLT_BENCH_TRACE=1
// prints each such frame's number, to find it under a debugger). The frame in which the run ends is
// counted on its own: it starts the end-of-run sequence, which stores the run (the preference file),
// builds and enciphers the upload texts and sends them, once per run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/floebolt/headless_game.h"
#include "bench/figures.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "game/leaderboard/daily_manager.h"
#include "game/run/game_flow_manager.h"
#include "game/run/ghost_runner.h"
#include "game/run/run_summary.h"
#include "tests/support/allocation_counter.h"

namespace {

constexpr long long kFrames = 10 * 60 * 60;  // ten minutes of 1/60 s frames
constexpr long long kWarmUp = 120;           // the scene starts, the stage is built, the run begins

void BM_BotRunTenMinutes(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    HeadlessOptions options;
    options.seed = 7;
    options.autoplay = true;
    options.dataFolder = (std::filesystem::temp_directory_path() / "floebolt-run-bench").string();
    for (auto _ : state) {
        HeadlessGame game(options);
        game.Open();
        for (long long f = 0; f < kWarmUp; ++f) game.Step();

        long long allocations = 0;
        long long allocatingFrames = 0;
        long long endAllocations = 0;
        long long frames = 0;
        const auto start = std::chrono::steady_clock::now();
        for (long long f = kWarmUp; f < kFrames; ++f) {
            const long long before = heap::Allocations();
            game.Step();
            const long long made = heap::Allocations() - before;
            ++frames;
            const bool ended = !GameFlowManager::Instance().isPlaying;
            if (made > 0 && std::getenv("FLOEBOLT_BENCH_TRACE"))
                std::printf("frame %lld allocated %lld times%s\n", static_cast<long long>(f), made,
                            ended ? " (the run ended in it)" : "");
            if (ended) {
                endAllocations = made;
                break;  // what follows is the result
            }
            allocations += made;
            allocatingFrames += made > 0;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double simulated = static_cast<double>(frames) / 60.0;
        const RunSummary summary = RunSummary::Collect(game.world(), options.seed);
        state.counters["realtime_ratio"] = simulated / seconds;
        state.counters["frames_per_s"] = static_cast<double>(frames) / seconds;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
        state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
        state.counters["end_frame_allocs"] = static_cast<double>(endAllocations);
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["objects"] = static_cast<double>(game.world().objectCount());
        if (auto* physics = game.world().FindService<engine::PhysicsWorld>())
            state.counters["colliders"] = static_cast<double>(physics->colliderCount());
        std::printf("run: %s\nratio to real time: %.0fx (target 2000x); allocations per frame: %.4f (target 0), "
                    "frames that allocated: %lld; the frame that ended the run: %lld allocations\n",
                    summary.Line().c_str(), simulated / seconds, static_cast<double>(allocations) / frames,
                    allocatingFrames, endAllocations);
        bench::Figure("headless bot run, times real time", ">= 2000x",
                      bench::Format("%.0fx (%.2f of the goal)", simulated / seconds, simulated / seconds / 2000.0));
        bench::Figure("headless allocations per steady frame", "0",
                      bench::Format("%.4f (%lld frames allocated)", static_cast<double>(allocations) / frames, allocatingFrames));
    }
}
BENCHMARK(BM_BotRunTenMinutes)->Iterations(1)->Unit(benchmark::kSecond);

// The day's run with a ghost beside the bot, against the same run without one: the allocations per steady
// frame the ghost adds (a track that runs ahead, jumps and slides in turn, for two minutes, so it moves,
// poses and places its name). A reloaded game scene allocates in a few frames of its own, with or without
// a ghost: those are counted as they are, and the figure is the difference.
struct DailyCount {
    long long allocations = 0, allocatingFrames = 0, frames = 0;
    bool ran = false;
};

DailyCount CountDailyRun(bool withGhost) {
    constexpr long long kDailyFrames = 2 * 60 * 60;
    HeadlessOptions options;
    options.seed = 7;
    options.autoplay = true;
    options.dataFolder = (std::filesystem::temp_directory_path() / "floebolt-daily-bench").string();
    std::filesystem::remove_all(options.dataFolder);  // a full set of hearts
    HeadlessGame game(options);
    game.Open();
    game.Step();
    TarnCore::Leaderboard::DailyBoard board;
    board.day = "2027-01-01";
    board.seed = 7;
    board.secondsLeft = 3600;
    board.ghostName = "Ghost";
    if (withGhost) {
        GhostTrack track;
        const RunnerState states[] = {RunnerState::Run, RunnerState::Jump, RunnerState::Run, RunnerState::Dash};
        for (long long f = 0; f <= kDailyFrames; f += track.step)
            track.samples.push_back({f, 0.09f * static_cast<float>(f), (f / 60) % 4 == 1 ? 1.0f : 0.0f, states[(f / 60) % 4]});
        board.ghost = std::move(track);
    }
    auto& daily = TarnCore::Leaderboard::DailyManager::Instance();
    daily.board = std::move(board);
    DailyCount count;
    if (!daily.StartDailyRun()) return count;
    for (long long f = 0; f < kWarmUp + 60; ++f) game.Step();  // the reload, the start, the stage built
    if (!GameFlowManager::Instance().isPlaying || (withGhost && !game.world().FindObjectOfType<GhostRunner>())) return count;
    count.ran = true;
    for (long long f = 0; f < kDailyFrames; ++f) {
        const long long before = heap::Allocations();
        game.Step();
        const long long made = heap::Allocations() - before;
        if (!GameFlowManager::Instance().isPlaying) break;  // the run's end is counted apart, as above
        if (made > 0 && std::getenv("FLOEBOLT_BENCH_TRACE"))
            std::printf("daily frame %lld (%s the ghost) allocated %lld times\n", f, withGhost ? "with" : "without", made);
        count.allocations += made;
        count.allocatingFrames += made > 0;
        ++count.frames;
    }
    return count;
}

void BM_DailyBotRunWithGhost(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    for (auto _ : state) {
        const DailyCount with = CountDailyRun(true), without = CountDailyRun(false);
        if (!with.ran || !without.ran) {
            state.SkipWithError("the daily run did not start");
            return;
        }
        const double added = static_cast<double>(with.allocations - without.allocations) / static_cast<double>(with.frames);
        state.counters["ghost_allocs_per_frame"] = added;
        state.counters["frames"] = static_cast<double>(with.frames);
        std::printf("daily run: %lld frames; with the ghost %lld allocations in %lld frames, without it %lld in %lld; "
                    "the ghost's own per frame: %.4f (target 0)\n",
                    with.frames, with.allocations, with.allocatingFrames, without.allocations, without.allocatingFrames, added);
        bench::Figure("headless daily run, the ghost's allocations per steady frame", "0",
                      bench::Format("%.4f (%lld frames with it, %lld without it allocated)", added, with.allocatingFrames,
                                    without.allocatingFrames));
    }
}
BENCHMARK(BM_DailyBotRunWithGhost)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
