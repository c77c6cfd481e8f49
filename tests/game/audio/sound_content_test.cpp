// The game's sounds as shipped: every key of the "Sound" table has a recipe that synthesises; effects are
// short and loud enough, music loops are in their tempo ranges, quieter than the effects and join without a
// jump; nothing reaches full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/synth/recipe_clip_loader.h"
#include "engine/audio/synth/sound_synth.h"

namespace {

// The build supplies this path as a macro, so the tests read the shipped tables and recipes
// wherever they are started from.
const std::filesystem::path kContent = FLOEBOLT_CONTENT_DIR;

struct Row {
    std::string key, kind, file;
};

// Splits each row at bare commas and keeps the first three columns; a quoted field with a comma
// inside would be cut in two. A row with fewer columns leaves the rest empty, and a table that
// cannot be opened gives no rows rather than an error.
std::vector<Row> SoundTable() {
    std::ifstream in(kContent / "tables" / "Sound.csv");
    std::vector<Row> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::stringstream fields(line);
        Row row;
        std::getline(fields, row.key, ',');
        std::getline(fields, row.kind, ',');
        std::getline(fields, row.file, ',');
        rows.push_back(row);
    }
    return rows;
}

struct Rendered {
    engine::SoundRecipe recipe;
    std::vector<float> samples;
    float peak = 0, rms = 0, largestStep = 0;
};

// A recipe that cannot be read fails the test but does not stop it: the caller gets no samples and
// zero levels, so it has to cope with an empty result.
Rendered Render(const std::string& file) {
    Rendered r;
    auto read = engine::RecipeClipLoader::ReadRecipe(kContent / "sounds" / (file + ".json"));
    EXPECT_TRUE(read) << read.error;
    if (!read) return r;
    r.recipe = *read.recipe;
    r.samples = engine::SoundSynth::Render(r.recipe);
    double sum = 0;
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
        r.peak = std::max(r.peak, std::abs(r.samples[i]));
        sum += double(r.samples[i]) * r.samples[i];
        // Only neighbours inside the clip are compared; the jump from the last sample back to the
        // first is left out, which lets the loop test measure the seam against this value.
        if (i > 0) r.largestStep = std::max(r.largestStep, std::abs(r.samples[i] - r.samples[i - 1]));
    }
    r.rms = static_cast<float>(std::sqrt(sum / r.samples.size()));
    return r;
}

// Subtracting two of these compares levels as a ratio: 4 dB apart is about 1.58 times the level.
double Decibels(float level) { return 20 * std::log10(level); }

TEST(SoundContent, EveryKeyOfTheVocabularyHasOneRowAndARecipe) {
    std::map<std::string, std::string> files;
    for (const Row& row : SoundTable()) {
        EXPECT_TRUE(files.emplace(row.key, row.file).second) << row.key << " is listed twice";
        EXPECT_TRUE(std::filesystem::exists(kContent / "sounds" / (row.file + ".json"))) << row.key;
    }
    for (const char* key : {"TitleBGM", "MainBGM", "BonusBGM", "Start", "BonusStart", "SpeedUp", "Fish", "BigFish",
                            "Bonus", "Icecream", "Jump", "HighJump", "Slide", "Roll", "Die", "Fall", "Click"})
        EXPECT_TRUE(files.contains(key)) << key;
}

TEST(SoundContent, EffectsAreShortAndDistinctlyLouderThanTheMusic) {
    std::vector<float> effectLevels;
    std::map<std::string, Rendered> music;
    for (const Row& row : SoundTable()) {
        const Rendered r = Render(row.file);
        EXPECT_LE(r.peak, 0.9f) << row.key << ": headroom, nothing clips";
        if (row.kind == "music") {
            music.emplace(row.key, r);
            EXPECT_TRUE(r.recipe.loop) << row.key;
            continue;
        }
        EXPECT_GE(r.peak, 0.35f) << row.key << " is too quiet to be heard over the music";
        // Slide is the one effect that has to loop, so the length limit does not apply to it.
        if (row.key == "Slide") {
            EXPECT_TRUE(r.recipe.loop);
        } else {
            EXPECT_FALSE(r.recipe.loop) << row.key;
            EXPECT_LT(r.recipe.length, 0.3) << row.key;
        }
        effectLevels.push_back(r.rms);
    }
    // An unreadable table leaves both collections empty; stopping here keeps the median below from
    // indexing an empty vector.
    ASSERT_EQ(music.size(), 3u);
    std::sort(effectLevels.begin(), effectLevels.end());
    // The median keeps one very loud or very soft effect from moving the bar. With 14 levels this
    // takes index 7, the upper of the two middle ones.
    const float medianEffect = effectLevels[effectLevels.size() / 2];
    for (const auto& [key, r] : music)
        EXPECT_GT(Decibels(medianEffect) - Decibels(r.rms), 4.0) << key << " is mixed below the effects";

    EXPECT_GE(music["TitleBGM"].recipe.tempo, 90);
    EXPECT_LE(music["TitleBGM"].recipe.tempo, 100);
    EXPECT_GE(music["MainBGM"].recipe.tempo, 120);
    EXPECT_LE(music["MainBGM"].recipe.tempo, 130);
    EXPECT_GT(music["BonusBGM"].recipe.tempo, music["MainBGM"].recipe.tempo);
}

TEST(SoundContent, LoopsJoinWithoutAClick) {
    // Walks the folder instead of the table, so a recipe that no row names is checked as well.
    for (const auto& entry : std::filesystem::directory_iterator(kContent / "sounds")) {
        if (entry.path().extension() != ".json") continue;
        const Rendered r = Render(entry.path().stem().string());
        if (!r.recipe.loop || r.samples.empty()) continue;
        // When the clip repeats, playback goes from the last sample straight to the first. An end
        // at 0.02 and a start at -0.01 make a seam of 0.03: below 0.05, but accepted only if the
        // clip itself has a step at least that large.
        const float seam = std::abs(r.samples.back() - r.samples.front());
        EXPECT_LE(seam, r.largestStep) << entry.path().filename() << ": the seam is a step like any other";
        EXPECT_LT(seam, 0.05f) << entry.path().filename();
    }
}

}  // namespace
