// The art manifest as the screens load it: every sprite is registered with its pixel size and an existing
// art file, with the hints the UI pass and the scenery read; bad entries are refused with a reason.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/res/resource_registry.h"
#include "engine/res/sprite_manifest.h"

namespace ui_test {
namespace {

// Loads sprite manifests into a resource registry and checks both sides of the result: the
// registry gives a sprite's file and size, the manifest gives the hints kept under the same name.
// The first test reads the real content folder, so it fails when art it names goes missing; the
// second feeds in short JSON strings that must be refused. Loading returns an optional error, so
// an empty result means success.
TEST(ArtManifest, EverySpriteOfTheContentIsRegisteredWithItsSizeAndAnExistingFile) {
    engine::World world;
    auto& registry = world.AddService<engine::ResourceRegistry>(world);
    engine::SpriteManifest manifest;
    const std::filesystem::path art = std::filesystem::path(FLOEBOLT_CONTENT_DIR) / "art";
    ASSERT_FALSE(manifest.Load(art / "manifest.json", registry));
    // A lower bound rather than the exact count, so sprites can be added without touching this
    // test.
    EXPECT_GT(manifest.size(), 200u);
    for (const char* name : {"UI/panel", "UI/Hud/pill", "Sky/day", "Theme/0/Background/hills_far",
                             "Theme/1/Scenery/house_0_lights", "Character/1000/run_0", "Pickup/snow"}) {
        const engine::Sprite* sprite = registry.FindSprite(name);
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_TRUE(std::filesystem::exists(sprite->file)) << sprite->file;
        EXPECT_GT(sprite->width, 0);
    }
    const engine::SpriteInfo* panel = manifest.Find("UI/panel");
    // The entry and its optional border must both exist before they are dereferenced below;
    // otherwise the ASSERT ends the test here.
    ASSERT_TRUE(panel && panel->border);
    EXPECT_EQ(panel->pixels, (engine::Vector2{480, 360}));
    EXPECT_EQ(*panel->border, (engine::Rect{44, 48, 48, 44}));
    const engine::SpriteInfo* hills = manifest.Find("Theme/0/Background/hills_far");
    ASSERT_TRUE(hills && hills->units && hills->nightColor);
    EXPECT_TRUE(hills->tileX);
    EXPECT_EQ(*hills->units, (engine::Vector2{12, 3}));
    EXPECT_TRUE(manifest.Find("Sky/moon")->nightOnly);
    EXPECT_TRUE(manifest.Find("Sky/sun")->dayOnly);
    EXPECT_EQ(manifest.Find("Nothing/here"), nullptr);
}

TEST(ArtManifest, MalformedEntriesAndFilesOutsideTheArtFolderAreRefused) {
    engine::World world;
    auto& registry = world.AddService<engine::ResourceRegistry>(world);
    const struct {
        const char* json;
        const char* reason;
    } cases[] = {
        {"not json", "not JSON"},
        {R"({"pictures": []})", "no \"sprites\" list"},
        {R"({"sprites": [{"name": "A", "file": "../secret.svg", "pixels": [1, 1]}]})", "leaves the art folder"},
        {R"({"sprites": [{"name": "A", "file": "a.svg", "pixels": [0, 4]}]})", "pixels must be positive"},
        {R"({"sprites": [{"name": "A", "file": "a.svg", "pixels": [4]}]})", "pixels is not [x, y]"},
        {R"({"sprites": [{"name": "A", "file": "a.svg", "pixels": [4, 4], "night_color": "blue"}]})", "is not #rrggbb"},
    };
    // Each case gets its own manifest but all share one registry, so anything a refused entry
    // registered would still be there after the loop.
    for (const auto& c : cases) {
        engine::SpriteManifest manifest;
        const auto error = manifest.LoadJson(c.json, "/art", registry);
        ASSERT_TRUE(error) << c.json;
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
    }
    // The last case is wrong only in its colour, so even an entry with a usable name, file and
    // size must leave nothing behind.
    EXPECT_EQ(registry.FindSprite("A"), nullptr);
    engine::SpriteManifest manifest;
    EXPECT_TRUE(manifest.Load("/no/such/manifest.json", registry));
}

}  // namespace
}  // namespace ui_test
