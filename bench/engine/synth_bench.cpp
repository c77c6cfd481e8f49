// Synthesis of the game's sounds from content/sounds, as at load: every recipe parsed and rendered.
// Reports the time for the whole set and "sound_x", seconds of sound made per second of work.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/audio/synth/recipe_clip_loader.h"
#include "engine/audio/synth/sound_synth.h"

namespace {

// The build names the content folder: a path from __FILE__ is relative when the compiler cache rewrites it.
const std::filesystem::path kSounds = std::filesystem::path(FLOEBOLT_CONTENT_DIR) / "sounds";

std::vector<std::filesystem::path> RecipeFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kSounds))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    return files;
}

void BM_SynthesiseEveryContentSound(benchmark::State& state) {
    const auto files = RecipeFiles();
    double seconds = 0;
    for (auto _ : state) {
        seconds = 0;
        for (const auto& file : files) {
            auto read = engine::RecipeClipLoader::ReadRecipe(file);
            if (!read) {
                state.SkipWithError(read.error.c_str());
                return;
            }
            auto clip = engine::SoundSynth::Synthesise(file.stem().string(), *read.recipe);
            seconds += clip->length();
            benchmark::DoNotOptimize(clip);
        }
    }
    state.counters["recipes"] = static_cast<double>(files.size());
    state.counters["sound_x"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SynthesiseEveryContentSound)->Unit(benchmark::kMillisecond);

}  // namespace
