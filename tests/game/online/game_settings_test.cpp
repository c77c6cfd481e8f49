// The game's settings: content/settings.json, overrides, the launch options and the forms both sides need.
#include <gtest/gtest.h>

#include <fstream>

#include "game/online/game_settings.h"
#include "tests/support/temp_folder.h"

namespace {

// Loads the game settings as a launch does, from the content folder and a list of options, and
// checks the values or the error text that comes back. Launch returns nullopt on success and
// otherwise the reason. Write puts override files into a temporary folder made for each test,
// while settings_ refers to the one process-wide instance, whose values outlast a test.
class GameSettingsTest : public ::testing::Test {
protected:
    std::optional<std::string> Launch(std::vector<std::string_view> args) {
        return settings_.LoadForLaunch(FLOEBOLT_CONTENT_DIR, args);
    }
    std::string Write(std::string_view name, std::string_view text) {
        const auto file = folder_ / name;
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before the path is handed out.
        std::ofstream(file) << text;
        return file.string();
    }

    GameSettings& settings_ = GameSettings::Instance();
    test_support::TempFolder folder_;
};

TEST_F(GameSettingsTest, TheContentSettingsHoldEveryValueInTheFormsBothSidesNeed) {
    ASSERT_EQ(Launch({}), std::nullopt);
    EXPECT_EQ(settings_.cipher.passphrase.size(), 16u);
    EXPECT_EQ(settings_.cipher.marker.size(), 2u);
    // Equal keys would be refused at load, as the s.json case below shows.
    EXPECT_NE(settings_.saveDataKey, settings_.flagDataKey);
    EXPECT_TRUE(settings_.realServerRoot.ends_with("/"));
    EXPECT_TRUE(settings_.debugServerRoot.ends_with("/"));
    EXPECT_TRUE(settings_.fileStoreRoot.ends_with("/"));
    EXPECT_FALSE(settings_.GetText("website").empty());
}

TEST_F(GameSettingsTest, ConfigFilesOverrideKeyByKeyAndServerSetsBothRoots) {
    const std::string overrides = Write("o.json", R"({"realServerRoot": "http://a.example", "website": "https://w.example/", "port": 9})");
    const std::string marker = settings_.cipher.marker;
    ASSERT_EQ(Launch({"--headless", "--config", overrides}), std::nullopt);
    // The override has no closing slash and gets one on loading, so code that appends to a root
    // can rely on it.
    EXPECT_EQ(settings_.realServerRoot, "http://a.example/");
    EXPECT_EQ(settings_.GetText("website"), "https://w.example/");
    EXPECT_FALSE(settings_.Has("port")) << "a key of the server's, which a shared file may hold, is left to it";
    // The second argument is what comes back for a key that is not set.
    EXPECT_EQ(settings_.GetText("absent", "d"), "d");

    // The file also sets realServerRoot, yet the address given with --server wins, and it replaces
    // the debug root too.
    ASSERT_EQ(Launch({"--config=" + overrides, "--server", "http://127.0.0.1:5000"}), std::nullopt);
    EXPECT_EQ(settings_.realServerRoot, "http://127.0.0.1:5000/");
    EXPECT_EQ(settings_.debugServerRoot, "http://127.0.0.1:5000/");
    ASSERT_EQ(Launch({"--server=http://h/"}), std::nullopt);
    EXPECT_EQ(settings_.realServerRoot, "http://h/");
}

TEST_F(GameSettingsTest, BadLaunchOptionsAndFilesAreClearErrors) {
    const std::string broken = Write("b.json", "{ not json");
    const std::string list = Write("l.json", "[1, 2]");
    const std::string nested = Write("n.json", R"({"a": {"b": 1}})");
    const std::string weakKey = Write("k.json", R"({"cipherPassphrase": "short"})");
    // Each key is fine by itself; only comparing the two can refuse this file.
    const std::string sameKeys = Write("s.json", R"({"saveDataKey": "abcd", "flagDataKey": "abcd"})");
    // In UTF-8 this one letter takes two bytes, the length a marker has, so counting bytes alone
    // would accept it.
    const std::string badMarker = Write("m.json", R"({"cipherMarker": "é"})");
    const std::string missing = (folder_ / "missing.json").string();
    // The first three cases have no value at all, either because nothing follows the option or
    // because nothing follows its "=".
    const std::vector<std::vector<std::string_view>> cases = {
        {"--config"}, {"--server"}, {"--config="}, {"--config", missing},
        {"--config", broken}, {"--config", list}, {"--config", nested}, {"--config", weakKey},
        {"--config", sameKeys}, {"--config", badMarker},
    };
    for (const auto& args : cases) {
        const auto error = Launch(args);
        ASSERT_TRUE(error.has_value()) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(error->empty());
    }
    // A refused file changes nothing, and the reason names the file and what is wrong in it.
    ASSERT_EQ(Launch({}), std::nullopt);
    const std::string root = settings_.realServerRoot;
    EXPECT_TRUE(settings_.ApplyFile(broken).has_value());
    EXPECT_EQ(settings_.realServerRoot, root);
}

TEST_F(GameSettingsTest, UnknownKeysWrongTypesAndBadAddressesAreNamedWithTheirFile) {
    struct Case {
        const char* text;
        std::vector<const char*> named;  // parts of the error
    };
    const Case cases[] = {
        {R"({"realServerRot": "http://a.example/"})", {"u.json", "unknown setting", "realServerRot"}},
        {R"({"cipherMarker": 12})", {"u.json", "cipherMarker", "must be a text"}},
        {R"({"website": true})", {"\"website\"", "must be a text"}},
        {R"({"realServerRoot": "127.0.0.1:8080"})", {"u.json", "realServerRoot", "127.0.0.1:8080"}},
        {R"({"fileStoreRoot": "http:///files"})", {"fileStoreRoot", "http or https address"}},
        {"{\n  \"website\": \"https://a.example/\",\n  \"cipherMarker\" \"Fx\"\n}", {"u.json, line 3, column", "not valid JSON"}},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file, since opening an ofstream empties what was there.
        const std::string file = Write("u.json", c.text);
        const auto error = Launch({"--config", file});
        ASSERT_TRUE(error.has_value()) << c.text;
        for (const char* part : c.named) EXPECT_NE(error->find(part), std::string::npos) << *error;
    }
    // In turn: no scheme, a scheme other than http or https, no host, and a space in the host. As
    // no file is involved, the error has to name the option instead.
    for (const char* address : {"127.0.0.1:5000", "ftp://h/", "http://", "http://a b/"}) {
        const auto error = Launch({"--server", address});
        ASSERT_TRUE(error.has_value()) << address;
        EXPECT_NE(error->find("--server"), std::string::npos) << *error;
    }
}

}  // namespace
