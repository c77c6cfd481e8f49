// Rendering recipes: lengths, levels and pitches come out as written, variants shift pitch only, noise is
// the same on every run, nothing leaves -1..1, one-shots end silent and loops join without a jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/synth/sound_recipe.h"
#include "engine/audio/synth/sound_synth.h"

namespace {

using engine::SoundSynth;
constexpr double kRate = SoundSynth::kSampleRate;

// A recipe that fails to parse is recorded as a failure, and an empty recipe is returned so that
// the missing one is not dereferenced. EXPECT is used because gtest's ASSERT macros can't return
// from a function with a result.
engine::SoundRecipe Recipe(const std::string& json) {
    auto parsed = engine::ParseSoundRecipe(json);
    EXPECT_TRUE(parsed) << parsed.error;
    return parsed ? *parsed.recipe : engine::SoundRecipe{};
}

// Seconds to a sample index, rounded down.
std::size_t At(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

// The default end lies far beyond any sound here and is cut to the buffer's size. An empty window
// gives 0, so a check for silence means something only if its window lies inside the sound.
float Peak(const std::vector<float>& s, double from = 0, double to = 1e9) {
    float peak = 0;
    for (std::size_t i = At(from); i < std::min(s.size(), At(to)); ++i) peak = std::max(peak, std::abs(s[i]));
    return peak;
}

// Upward zero crossings in a window: the cycles of a plain wave.
int Cycles(const std::vector<float>& s, double from, double to) {
    int n = 0;
    // The loop starts one sample late because it looks back at i - 1. A sample of exactly 0 counts
    // as positive, so a crossing that lands on zero is counted once.
    for (std::size_t i = At(from) + 1; i < std::min(s.size(), At(to)); ++i) n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

// Compares neighbours inside the buffer only; the step from the last sample back to the first is
// left for the caller.
float LargestStep(const std::vector<float>& s) {
    float step = 0;
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

// No attack or decay and a full sustain keep the level flat at the gain of 0.5 until the release,
// and the voice is over by 0.5 + 0.05 s. Extra text goes straight after the last field, so it has
// to start with a comma.
std::string Voice(const char* wave, double freq, const char* extra = "") {
    return std::string(R"({"length": 1, "voices": [{"wave": ")") + wave + R"(", "freq": )" + std::to_string(freq) +
           R"(, "duration": 0.5, "attack": 0, "decay": 0, "sustain": 1, "release": 0.05, "gain": 0.5)" + extra + "}]}";
}

TEST(SynthRender, EachWaveHasTheLengthLevelAndPitchOfItsRecipe) {
    for (const char* wave : {"sine", "triangle", "square", "saw"}) {
        const auto samples = SoundSynth::Render(Recipe(Voice(wave, 440)));
        ASSERT_EQ(samples.size(), 44100u) << wave;
        EXPECT_NEAR(Peak(samples, 0.1, 0.4), 0.5, 0.03) << wave;
        // 0.3 × 440 = 132; one more or less depends on where the window cuts the wave.
        EXPECT_NEAR(Cycles(samples, 0.1, 0.4), 132, 1) << wave << ": 0.3 s of 440 Hz";
        EXPECT_EQ(Peak(samples, 0.56), 0.0f) << wave << ": silent after the release";
    }
}

TEST(SynthRender, VariantShiftsThePitchButNotTheLength) {
    const auto recipe = Recipe(Voice("sine", 440));
    // The shift is in semitones: 12 doubles 440 Hz to 880, giving 264 cycles in 0.3 s, and -12
    // halves it to 220, giving 66.
    const auto up = SoundSynth::Render(recipe, 12);
    EXPECT_EQ(up.size(), 44100u);
    EXPECT_NEAR(Cycles(up, 0.1, 0.4), 264, 1);
    EXPECT_NEAR(Cycles(SoundSynth::Render(recipe, -12), 0.1, 0.4), 66, 1);
}

TEST(SynthRender, SweepsMoveFromTheFirstPitchToTheSecond) {
    const auto samples = SoundSynth::Render(Recipe(
        R"({"length": 1.2, "voices": [{"wave": "sine", "freq": 200, "to": 800, "duration": 1, "sustain": 1, "decay": 0}]})"));
    // The averages assume equal ratios in equal times, 200 × 4^t, not a straight line in Hz.
    EXPECT_NEAR(Cycles(samples, 0.0, 0.1), 21, 2) << "about 214 Hz on average";
    EXPECT_NEAR(Cycles(samples, 0.9, 1.0), 75, 2) << "about 746 Hz on average";
    // This window lies after the voice's duration of 1 s, so it counts the release tail: 0.04 ×
    // 800 = 32.
    EXPECT_NEAR(Cycles(samples, 1.0, 1.04), 32, 1) << "held at 800 Hz once the sweep is over";
}

TEST(SynthRender, TrackNotesSoundOnTheirStepsAndHoldsLengthenThem) {
    // 120 a minute: a beat is 0.5 s, a step (0.5 beat) 0.25 s; the 2-beat pattern plays twice in 4 beats.
    const auto samples = SoundSynth::Render(Recipe(
        R"({"tempo": 120, "beats": 4, "tracks": [{"wave": "sine", "step": 0.5, "gate": 1, "decay": 0, "sustain": 1,
            "release": 0.01, "pattern": "A4 - . ."}]})"));
    ASSERT_EQ(samples.size(), 88200u);
    for (double start : {0.0, 1.0}) {
        // The hold makes A4 last two steps, 0.5 s. The release ends by 0.51 s, so the silent
        // window can start at 0.52.
        EXPECT_GT(Peak(samples, start + 0.01, start + 0.49), 0.45) << start;
        EXPECT_EQ(Peak(samples, start + 0.52, start + 0.99), 0.0f) << start << ": the rests are silent";
    }
}

TEST(SynthRender, TheSameRecipeAlwaysGivesTheSameSamples) {
    const std::string noise = R"({"length": 0.3, "seed": 4, "voices": [{"wave": "noise", "duration": 0.2,
        "lowpass": 2000, "gain": 0.5}, {"wave": "square", "duty": 0.25, "freq": 300, "to": 900, "duration": 0.2,
        "vibratoRate": 6, "vibratoDepth": 0.5}]})";
    // Parsing and rendering are both repeated, so neither may carry state from one call to the
    // next.
    const auto first = SoundSynth::Render(Recipe(noise));
    EXPECT_EQ(SoundSynth::Render(Recipe(noise)), first);
    std::string reseeded = noise;
    // The 9 is the length of the replaced text "seed": 4 with its quotes.
    reseeded.replace(reseeded.find("\"seed\": 4"), 9, "\"seed\": 5");
    EXPECT_NE(SoundSynth::Render(Recipe(reseeded)), first);
    EXPECT_GT(Peak(first), 0.1f);
}

TEST(SynthRender, NothingLeavesTheFullScale) {
    const auto samples = SoundSynth::Render(Recipe(
        R"({"length": 0.2, "gain": 4, "voices": [{"wave": "square", "freq": 220, "duration": 0.1, "gain": 4}]})"));
    // The two gains multiply to 16, far beyond full scale, so a peak of exactly 1 shows the output
    // is limited.
    EXPECT_EQ(Peak(samples), 1.0f);
    // This also catches NaN, which Peak skips because std::max keeps the old value when the
    // comparison is false.
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return s >= -1.0f && s <= 1.0f; }));
}

TEST(SynthRender, OneShotsEndSilentAndLoopsCarryTheirOverhangToTheStart) {
    // A note that starts near the end and outlasts the sound.
    const std::string late = R"({"length": 1, "loop": LOOP, "voices": [{"wave": "triangle", "freq": 330,
        "start": 0.9, "duration": 0.2, "sustain": 1, "decay": 0, "release": 0.05}]})";
    // LOOP stands unquoted in the text, so the replacement becomes a JSON boolean. Each call works
    // on its own copy and leaves the template intact.
    auto with = [&](const char* loop) {
        std::string json = late;
        json.replace(json.find("LOOP"), 4, loop);
        return SoundSynth::Render(Recipe(json));
    };
    const auto once = with("false");
    EXPECT_EQ(once.back(), 0.0f);
    // The last ten samples must stay below 15% of the level just before.
    EXPECT_LT(Peak(once, 1.0 - 10 / kRate), 0.15f * Peak(once, 0.9, 0.99)) << "faded out at the end, not cut";
    EXPECT_EQ(Peak(once, 0, 0.2), 0.0f) << "a one-shot drops what runs past its end";

    const auto looped = with("true");
    // The note runs from 0.9 to 1.1 s plus 0.05 s of release, so 0.15 s of it wraps to the start.
    // The next check finds silence between that tail and the note's own start.
    EXPECT_GT(Peak(looped, 0.01, 0.09), 0.4f) << "the overhang sounds at the start";
    EXPECT_EQ(Peak(looped, 0.2, 0.85), 0.0f);
    // In a loop the first sample follows the last, so that jump is held against the largest one
    // inside the sound.
    EXPECT_LE(std::abs(looped.back() - looped.front()), LargestStep(looped)) << "the seam is no bigger a step than any other";
}

}  // namespace
