// The resource registry: prefabs built under a parent, lookups by name, and names that find nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/res/resource_registry.h"
#include "engine/res/svg_size.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::ResourceRegistry;
using engine::World;

// Carries nothing; finding it on an instance proves that the registered builder made the object.
class Marker : public engine::Component {};

// The stream is a temporary that closes at the end of its statement, so the text is on disk before
// the registry looks for it. Binary mode keeps line ends as written, which the exact comparisons
// below need.
void WriteText(const fs::path& p, std::string_view text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A fresh world and a temporary folder for each test. The fixture shares its name with the
// engine's accessor function, so tests must write engine::Resources() in full to reach the
// registry of the current world.
struct Resources : ::testing::Test {
    World world;
    fs::path root;     // holds content/ and a file outside it
    fs::path content;
    // Points to the service that the world owns, so it is valid only as long as world is.
    ResourceRegistry* registry = nullptr;
    // Counts lines of every level from the end of SetUp() on, so a test can demand complete
    // silence.
    int logLines = 0;

    void SetUp() override {
        // mkdtemp() replaces the six X in place with a unique ending, so it needs a writable
        // string, and root may be read from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "resources-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        content = root / "content";
        fs::create_directories(content);
        // Makes engine::Resources() answer with the registry added to this world on the next line.
        world.MakeCurrent();
        registry = &world.AddService<ResourceRegistry>(world, std::vector<fs::path>{content});
        engine::Log::SetSink([this](engine::LogLevel, std::string_view) { ++logLines; });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it must be taken out before the fixture is
        // destroyed, or a later log line would write to a dead counter.
        engine::Log::SetSink({});
        fs::remove_all(root);
    }
};

// A builder in the form RegisterPrefab() takes: it creates the object under the given parent, or
// without one when parent is null. The Model child lets a test see that the whole tree was built
// and not just its top.
GameObject& MakeCharacter(World& world, GameObject* parent) {
    GameObject& body = world.CreateObject("Character", parent);
    body.AddComponent<Marker>();
    world.CreateObject("Model", &body);
    return body;
}

TEST_F(Resources, PrefabIsBuiltUnderTheParentAndEachInstanceIsNew) {
    registry->RegisterPrefab("Character/1000/Character", MakeCharacter);
    GameObject& stage = world.CreateObject("Stage");

    GameObject* first = engine::Resources().Instantiate("Character/1000/Character", &stage);
    GameObject* second = engine::Resources().Instantiate("Character/1000/Character", nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->parent(), &stage);
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_NE(first->GetComponent<Marker>(), nullptr);
    EXPECT_NE(first->FindChild("Model"), nullptr);
}

TEST_F(Resources, PrefabThatIgnoresTheParentStillEndsUpUnderIt) {
    // The builder leaves its parent argument unused and returns an object without a parent, so
    // Instantiate() itself has to attach the result to the holder.
    registry->RegisterPrefab("Theme/0/Stage", [](World& w, GameObject*) -> GameObject& { return w.CreateObject("Stage"); });
    GameObject& holder = world.CreateObject("Holder");
    GameObject* made = registry->Instantiate("Theme/0/Stage", &holder);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent(), &holder);
}

TEST_F(Resources, MissingNamesFindNothingAndLogNothing) {
    // Registered names differ from the requested ones by a digit or an ending, such as 1000
    // against 1001 and jump against jump2, so a lookup by prefix or partial match would be caught
    // here.
    registry->RegisterPrefab("Character/1000/Character", MakeCharacter);
    registry->RegisterSprite({"Sprites/1000/ButtonIcon", 96, 96, content / "art" / "icon.svg"});
    registry->RegisterAudioClip({"Sounds/jump", content / "sounds" / "jump.json"});
    const std::size_t objectsBefore = world.objectCount();

    EXPECT_FALSE(registry->HasPrefab("Character/1001/Character"));
    EXPECT_EQ(registry->Instantiate("Character/1001/Character", nullptr), nullptr);
    EXPECT_EQ(registry->FindSprite("Sprites/1001/ButtonIcon"), nullptr);
    EXPECT_EQ(registry->FindAudioClip("Sounds/jump2"), nullptr);
    EXPECT_FALSE(registry->LoadText("Ver3/General").has_value());
    // A miss must not leave a half-built object behind, so the world has to hold as many objects
    // as before. The caller learns of the miss from the null pointer or empty optional alone.
    EXPECT_EQ(world.objectCount(), objectsBefore);
    EXPECT_EQ(logLines, 0);
}

TEST_F(Resources, SpritesAndClipsAnswerWhatWasRegisteredLast) {
    registry->RegisterSprite({"Sprites/1000/ButtonIcon", 96, 96, content / "art" / "old.svg"});
    // A second registration under the same name replaces the whole entry, size and file together.
    // Neither file exists in this test: RegisterSprite() takes the size it is told.
    registry->RegisterSprite({"Sprites/1000/ButtonIcon", 128, 64, content / "art" / "icon.svg"});
    registry->RegisterAudioClip({"Sounds/jump", content / "sounds" / "jump.json"});

    const engine::Sprite* sprite = registry->FindSprite("Sprites/1000/ButtonIcon");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, 128);
    EXPECT_EQ(sprite->height, 64);
    EXPECT_EQ(sprite->file, content / "art" / "icon.svg");
    const engine::AudioClipInfo* clip = registry->FindAudioClip("Sounds/jump");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->file, content / "sounds" / "jump.json");
}

TEST_F(Resources, SpriteFromArtFileTakesTheSizeTheFileDeclares) {
    // The XML declaration stands before the root element and has to be passed over, and the unit
    // in 48px is accepted as plain pixels.
    WriteText(content / "art" / "icon.svg", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" height=\"48px\"></svg>");
    ASSERT_TRUE(registry->RegisterSpriteFile("Sprites/1000/ButtonIcon", content / "art" / "icon.svg"));
    const engine::Sprite* sprite = registry->FindSprite("Sprites/1000/ButtonIcon");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, 96);
    EXPECT_EQ(sprite->height, 48);

    // A file that can't be read gives false and leaves the name unregistered, so a later lookup
    // finds nothing and not a sprite without a size.
    EXPECT_FALSE(registry->RegisterSpriteFile("Sprites/1001/ButtonIcon", content / "art" / "missing.svg"));
    EXPECT_EQ(registry->FindSprite("Sprites/1001/ButtonIcon"), nullptr);
}

TEST(SvgSize, RootElementSizeOrViewBox) {
    struct Case {
        const char* svg;
        int width, height;  // 0: no size
    };
    // Sizes round to the nearest pixel (10.6 to 11, 20.4 to 20). Percentages give way to the
    // viewBox, whose last two numbers count and may be parted by commas or spaces. An svg tag
    // inside a comment, a longer tag name such as svgx and a > inside quotes must not mislead the
    // search for the root. Other units, zero or negative sizes, a missing svg element and a tag
    // that never closes give no size.
    const Case cases[] = {
        {"<svg width='120' height='80'/>", 120, 80},
        {"<svg\n  height=\"10.6px\"  width = \"20.4\" >", 20, 11},
        {"<svg viewBox='0 0 256 128'>", 256, 128},
        {"<svg width='100%' height='100%' viewBox='-5,-5, 64,32'>", 64, 32},
        {"<!-- <svg width='1' height='1'> --><svgx/><svg data-x='a>b' width='7' height='9'>", 7, 9},
        {"<svg width='5cm' height='5cm'>", 0, 0},
        {"<svg width='0' height='10'>", 0, 0},
        {"<svg width='-3' height='10' viewBox='0 0 0 0'>", 0, 0},
        {"<svg>", 0, 0},
        {"<html><body>no picture</body></html>", 0, 0},
        {"<svg width='10' height='10'", 0, 0},
    };
    for (const Case& c : cases) {
        const auto size = engine::SvgSize(c.svg);
        if (c.width == 0) {
            EXPECT_FALSE(size.has_value()) << c.svg;
            continue;
        }
        ASSERT_TRUE(size.has_value()) << c.svg;
        EXPECT_EQ(size->width, c.width) << c.svg;
        EXPECT_EQ(size->height, c.height) << c.svg;
    }
}

TEST_F(Resources, TextComesFromRegistrationFirstThenFromContentFiles) {
    // Names carry no file ending: Ver3/General finds General.csv, and Ver3/Sound finds a file that
    // has no ending at all.
    WriteText(content / "Ver3" / "General.csv", "key,value\n");
    WriteText(content / "Ver3" / "Sound", "jump,jump.wav\n");
    EXPECT_EQ(registry->LoadText("Ver3/General"), "key,value\n");
    EXPECT_EQ(registry->LoadText("Ver3/Sound"), "jump,jump.wav\n");

    registry->RegisterText("Ver3/General", "registered");
    // The CSV file is still on disk, so this shows that registered text wins over it.
    EXPECT_EQ(registry->LoadText("Ver3/General"), "registered");

    // A folder added later is searched after the first one.
    WriteText(root / "built" / "Ver3" / "Reward.txt", "100,1000\n");
    // The file already exists but lies in no searched folder. Asking before the folder is added
    // also shows that a miss isn't remembered.
    EXPECT_FALSE(registry->LoadText("Ver3/Reward").has_value());
    registry->AddTextFolder(root / "built");
    EXPECT_EQ(registry->LoadText("Ver3/Reward"), "100,1000\n");
}

TEST_F(Resources, NamesThatWouldLeaveTheContentFolderFindNothing) {
    // Both files really exist, so a name that finds nothing was refused for its form and not for
    // want of a file.
    WriteText(root / "secret.txt", "outside");
    WriteText(content / "Ver3" / "General.txt", "inside");
    // Refused are parent steps with either kind of slash, an absolute path, and single dot or
    // empty segments, which includes a trailing slash and the empty name. The last entry has a
    // zero byte in its middle; its length of 17 is given because the string would otherwise end at
    // that byte, after 12 characters.
    const std::string escapes[] = {
        "../secret", "../secret.txt", "Ver3/../../secret", (root / "secret.txt").string(), "Ver3\\..\\..\\secret",
        "./Ver3/General", "Ver3//General", "Ver3/", "", std::string("Ver3/General\0.txt", 17),
    };
    for (const std::string& name : escapes) {
        EXPECT_FALSE(registry->LoadText(name).has_value()) << name;
        EXPECT_FALSE(ResourceRegistry::IsSafeName(name)) << name;
    }
    EXPECT_TRUE(ResourceRegistry::IsSafeName("Ver3/General"));
    // Two dots are refused only as a whole segment; inside a file name they are ordinary
    // characters.
    EXPECT_TRUE(ResourceRegistry::IsSafeName("Sounds/jump..wav"));
}

}  // namespace
