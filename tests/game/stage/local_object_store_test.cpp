/*
 * Saves small serializable structs under preference keys and loads them back, covering the round
 * trip, the enciphered form, absent keys, damaged text and a wrong type. The fixture gives each
 * test its own preferences folder and a current world, which the store reaches through
 * engine::PlayerPrefs(). Some tests go round the store and write preference strings directly, to
 * stand for data that Save would not produce.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/online/game_settings.h"
#include "game/online/local_encrypt_tool.h"
#include "game/stage/local_object_store.h"

namespace {

// Has a string, an integer, a float and a list, so one round trip covers four kinds of field. The
// keys in Serialize and Deserialize have to match, as the values are written and read by name.
struct Ghost {
    static constexpr std::string_view kTypeName = "Ghost";
    std::string name;
    int frames = 0;
    float best = 0;
    std::vector<int> taps;
    void Serialize(ObjectArchive::Writer& w) const {
        w.Write("name", name);
        w.Write("frames", frames);
        w.Write("best", best);
        w.Write("taps", taps);
    }
    void Deserialize(ObjectArchive::Reader& r) {
        r.Read("name", name);
        r.Read("frames", frames);
        r.Read("best", best);
        r.Read("taps", taps);
    }
};

// Differs from Ghost in kTypeName and in its fields, so that loading one as the other can be told
// apart from damaged data.
struct Other {
    static constexpr std::string_view kTypeName = "Other";
    int value = 0;
    void Serialize(ObjectArchive::Writer& w) const { w.Write("value", value); }
    void Deserialize(ObjectArchive::Reader& r) { r.Read("value", value); }
};

class LocalObjectStoreTest : public ::testing::Test {
protected:
    // The folder carries the test's name and is emptied first, so leftovers of an aborted run
    // can't leak in. The Prefs service is added before the tests touch engine::PlayerPrefs(), and
    // a non-empty message from loading the settings stops the test here.
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("floebolt-store-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        world_.MakeCurrent();
        world_.AddService<engine::Prefs>(folder_);
        ASSERT_EQ(GameSettings::Instance().LoadForLaunch(FLOEBOLT_CONTENT_DIR, {}).value_or(""), "");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
    engine::World world_;
};

}  // namespace

TEST_F(LocalObjectStoreTest, WhatSaveStoresLoadReadsBack) {
    const Ghost ghost{"tobble", 3600, 12.5f, {3, 90, 400}};
    const std::string text = LocalObjectStore::Save(&ghost, "Ghost.best");
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(engine::PlayerPrefs().GetString("Ghost.best"), text);
    EXPECT_FALSE(engine::PlayerPrefs().hasUnsavedChanges());  // flushed

    const auto loaded = LocalObjectStore::Load<Ghost>("Ghost.best");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name, "tobble");
    EXPECT_EQ(loaded->frames, 3600);
    EXPECT_FLOAT_EQ(loaded->best, 12.5f);
    EXPECT_EQ(loaded->taps, (std::vector<int>{3, 90, 400}));
}

TEST_F(LocalObjectStoreTest, TheStoreIsEncipheredAndOlderBareStoresAreReadAndRewritten) {
    const Ghost ghost{"tobble", 60, 2.5f, {7}};
    // The same payload the store builds before enciphering: Base64 of the archive. Decoding the
    // saved text must give exactly this string.
    const std::string bare = engine::Base64Encode(ObjectArchive::Serialize(ghost));
    const std::string text = LocalObjectStore::Save(&ghost, "Ghost.best");
    EXPECT_NE(text, bare) << "the archive does not lie in the store readable";
    EXPECT_EQ(LocalEncryptTool::Decode(text, ""), bare);

    // What an earlier build stored: the bare Base64. It still loads, and is stored enciphered from then on.
    engine::PlayerPrefs().SetString("Ghost.old", bare);
    const auto loaded = LocalObjectStore::Load<Ghost>("Ghost.old");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name, "tobble");
    // A second Prefs opened on the same folder reads the file, so this sees what was flushed and
    // not just the live service's memory.
    EXPECT_EQ(LocalEncryptTool::Decode(engine::Prefs(folder_).GetString("Ghost.old", ""), ""), bare)
        << "rewritten enciphered, on disk";
    // This load takes the enciphered path, since the first one replaced the bare text.
    EXPECT_EQ(LocalObjectStore::Load<Ghost>("Ghost.old")->taps, std::vector<int>{7});
}

TEST_F(LocalObjectStoreTest, NothingToSaveAndNothingStored) {
    EXPECT_EQ(LocalObjectStore::Save<Ghost>(nullptr, "Ghost.none"), "");
    EXPECT_FALSE(engine::PlayerPrefs().HasKey("Ghost.none"));
    // A key that was never stored is a normal case, such as a first launch, so the count must not
    // move.
    const int warnings = engine::Log::warningCount();
    EXPECT_FALSE(LocalObjectStore::Load<Ghost>("Ghost.none"));
    EXPECT_EQ(engine::Log::warningCount(), warnings);
}

TEST_F(LocalObjectStoreTest, DamagedDataLoadsAsNoneWithAWarning) {
    const Ghost ghost{"x", 1, 1, {}};
    const std::string text = LocalObjectStore::Save(&ghost, "Ghost.a");
    // Three kinds of damage: text that isn't Base64, a saved text cut short by eight characters,
    // and valid Base64 around an archive of just six bytes. Each must give one warning and no
    // object.
    for (const std::string& damaged : {std::string("not base64!"), text.substr(0, text.size() - 8),
                                       engine::Base64Encode(std::vector<std::uint8_t>{'F', 'B', 'O', 'A', 1, 5})}) {
        engine::PlayerPrefs().SetString("Ghost.a", damaged);
        const int warnings = engine::Log::warningCount();
        EXPECT_FALSE(LocalObjectStore::Load<Ghost>("Ghost.a")) << damaged;
        EXPECT_EQ(engine::Log::warningCount(), warnings + 1) << damaged;
    }
}

TEST_F(LocalObjectStoreTest, AnotherTypeIsTheCallersError) {
    const Other other{5};
    LocalObjectStore::Save(&other, "Slot");
    // A wrong type throws instead of returning none, and the stored value survives the attempt:
    // the next line still loads it.
    EXPECT_THROW(LocalObjectStore::Load<Ghost>("Slot"), LocalObjectStore::TypeMismatch);
    EXPECT_EQ(LocalObjectStore::Load<Other>("Slot")->value, 5);
}
