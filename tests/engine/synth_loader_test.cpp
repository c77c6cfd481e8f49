// Clips made from a folder of recipes on first use: names, variants, and a broken recipe reported once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip_registry.h"
#include "engine/audio/synth/recipe_clip_loader.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/res/resource_registry.h"

namespace {

using engine::RecipeClipLoader;

// Each test gets its own folder of recipes, a world with just the two registries, and a log sink
// that collects error messages for checking.
class SynthLoaderTest : public ::testing::Test {
protected:
    SynthLoaderTest() {
        folder = std::filesystem::temp_directory_path() /
                 ("floebolt-synth-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Recipes left by a run that was cut short would otherwise be registered along with the
        // test's own.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        resources = &world.AddService<engine::ResourceRegistry>(world);
        clips = &world.AddService<engine::AudioClipRegistry>();
        // The sink holds this fixture's address, so the destructor must take it out before errors
        // goes away.
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error) errors.emplace_back(text);
        });
    }
    ~SynthLoaderTest() override {
        engine::Log::SetSink({});
        std::filesystem::remove_all(folder);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk when Write
    // returns. Writing a name again replaces the file.
    void Write(const char* name, const std::string& text) { std::ofstream(folder / name) << text; }

    std::filesystem::path folder;
    engine::World world;
    engine::ResourceRegistry* resources = nullptr;
    engine::AudioClipRegistry* clips = nullptr;
    std::vector<std::string> errors;
};

TEST_F(SynthLoaderTest, RecipesBecomeClipsWithTheirVariantsAndBrokenOnesAreReportedOnce) {
    Write("blip.json", R"({"length": 0.25, "variants": [12], "voices": [{"wave": "sine", "freq": 440, "duration": 0.1}]})");
    // The misspelt duration field is deliberate: it is what makes this recipe broken.
    Write("broken.json", R"({"length": 0.25, "voices": [{"wave": "sine", "freq": 440, "duraton": 0.1}]})");
    Write("notes.txt", "not a recipe");

    // Registering goes by file name: the .txt is skipped, and the broken recipe is listed without
    // an error, which comes only when its clip is asked for.
    EXPECT_EQ(RecipeClipLoader::RegisterFolder(*resources, folder),
              (std::vector<std::string>{"Sounds/blip", "Sounds/broken"}));
    RecipeClipLoader::Install(*clips, *resources);

    const auto blip = clips->Find("Sounds/blip");
    ASSERT_TRUE(blip);
    EXPECT_EQ(blip->name(), "Sounds/blip");
    EXPECT_EQ(blip->channels(), 1);
    EXPECT_EQ(blip->frequency(), 44100);
    // 0.25 s × 44100 frames a second = 11025.
    EXPECT_EQ(blip->frames(), 11025);
    EXPECT_EQ(clips->Find("Sounds/blip"), blip) << "made once and kept";

    const auto up = clips->Find(RecipeClipLoader::VariantName("Sounds/blip", 1));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->name(), "Sounds/blip~1");
    EXPECT_EQ(up->frames(), blip->frames());
    // The samples are copied into vectors to compare them by value: the variant is as long as the
    // base clip but sounds different.
    EXPECT_NE(std::vector<float>(up->floatSamples().begin(), up->floatSamples().end()),
              std::vector<float>(blip->floatSamples().begin(), blip->floatSamples().end()));
    EXPECT_FALSE(clips->Find("Sounds/blip~2")) << "the recipe has one variant";
    EXPECT_FALSE(clips->Find("Sounds/missing"));
    // An unknown name or a variant past the last gives an empty result and is not logged as an
    // error.
    EXPECT_TRUE(errors.empty());

    EXPECT_FALSE(clips->Find("Sounds/broken"));
    EXPECT_FALSE(clips->Find("Sounds/broken"));
    ASSERT_EQ(errors.size(), 1u) << "a broken recipe is reported once";
    EXPECT_NE(errors[0].find("broken.json"), std::string::npos) << errors[0];
    // The message gives the file and the path to the field inside it, counting voices from 0.
    EXPECT_NE(errors[0].find("voices[0].duraton is not a field"), std::string::npos) << errors[0];
}

TEST_F(SynthLoaderTest, ALaterWorldTakesTheClipsAlreadyMadeUnlessItsRecipeChanged) {
    Write("tone.json", R"({"length": 0.2, "voices": [{"wave": "square", "freq": 300, "duration": 0.1}]})");
    // Each call builds a world and destroys it on return, so getting an equal clip twice means
    // that made clips are shared beyond the life of one world.
    const auto clipOfANewWorld = [&] {
        engine::World later;
        auto& laterResources = later.AddService<engine::ResourceRegistry>(later);
        auto& laterClips = later.AddService<engine::AudioClipRegistry>();
        RecipeClipLoader::RegisterFolder(laterResources, folder);
        RecipeClipLoader::Install(laterClips, laterResources);
        return laterClips.Find("Sounds/tone");
    };
    const auto first = clipOfANewWorld();
    ASSERT_TRUE(first);
    EXPECT_EQ(clipOfANewWorld(), first) << "the same recipe is not made again";
    // The name stays the same and only the length changes, so a clip kept by name alone would be
    // out of date: 0.3 × 44100 = 13230 frames, not 8820.
    Write("tone.json", R"({"length": 0.3, "voices": [{"wave": "square", "freq": 300, "duration": 0.1}]})");
    const auto changed = clipOfANewWorld();
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->frames(), 13230) << "the changed recipe is the one heard";
}

TEST_F(SynthLoaderTest, AMissingFolderRegistersNothing) {
    // A folder that does not exist gives an empty list rather than a failure.
    EXPECT_TRUE(RecipeClipLoader::RegisterFolder(*resources, folder / "nowhere").empty());
}

}  // namespace
