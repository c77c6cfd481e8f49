// The replay worker's rate: verified 3-minute runs per second on one core, each job whole as the server
// sends it (the recording read, a fresh data folder and game, the replay, the answer), and the share of a
// job the fresh game takes (a job whose run lasts two frames).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/floebolt/headless_game.h"
#include "app/replay/replay_worker.h"
#include "bench/figures.h"
#include "engine/log/log.h"
#include "game/run/content_version.h"

namespace {

constexpr long long kRunFrames = 3 * 60 * 60;  // three minutes of play after the title second
constexpr int kRecordings = 4;

std::filesystem::path Folder() { return std::filesystem::temp_directory_path() / "floebolt-replay-bench"; }

std::string BotRecording(std::uint64_t seed) {
    HeadlessOptions o;
    o.seed = seed;
    o.autoplay = true;
    o.frameLimit = RunRecording::kDefaultStart + kRunFrames;
    o.contentFolder = FLOEBOLT_CONTENT_DIR;
    o.dataFolder = (Folder() / "bot").string();
    HeadlessGame game(o);
    game.Run();
    return game.RunRecordingOf()->ToText();
}

void BM_ReplayThreeMinuteRuns(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    std::vector<std::string> recordings;
    for (int i = 0; i < kRecordings; ++i) recordings.push_back(BotRecording(100 + static_cast<std::uint64_t>(i)));
    ReplayWorkerOptions options;
    options.contentFolder = FLOEBOLT_CONTENT_DIR;
    options.dataFolder = Folder() / "worker";
    ReplayWorker worker(options, ContentVersion(FLOEBOLT_CONTENT_DIR).version);
    for (auto _ : state) {
        // Whole jobs.
        long long frames = 0;
        int ok = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& text : recordings) {
            const std::string answer = worker.Answer(text, false);
            ok += answer.rfind("ok ", 0) == 0;
            frames += kRunFrames;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A job whose run lasts two frames: the fresh data folder and game, the title second, the answer.
        const std::string tiny = "seed 3\nframes 62\n";
        const auto freshStart = std::chrono::steady_clock::now();
        for (int i = 0; i < kRecordings; ++i) ok += worker.Answer(tiny, false).rfind("ok ", 0) == 0;
        const double fresh = std::chrono::duration<double>(std::chrono::steady_clock::now() - freshStart).count();
        const double rate = kRecordings / seconds;
        state.counters["runs_per_s"] = rate;
        state.counters["fresh_share"] = fresh / seconds;
        state.counters["ok"] = ok;
        std::printf("replayed %d three-minute runs (%d jobs ok) in %.3f s: %.2f runs/s on one core, %.0f frames/s; "
                    "a job of a two-frame run: %.1f ms (%.0f%% of a three-minute job)\n",
                    kRecordings, ok, seconds, rate, static_cast<double>(frames) / seconds,
                    1000 * fresh / kRecordings, 100 * fresh / seconds);
        bench::Figure("replay rate: verified 3-minute runs per second per core", "none",
                      bench::Format("%.2f runs/s (a fresh game is %.0f%% of a job)", rate, 100 * fresh / seconds));
    }
    std::filesystem::remove_all(Folder());
}
BENCHMARK(BM_ReplayThreeMinuteRuns)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
