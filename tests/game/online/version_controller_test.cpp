// The version check end to end against the real server, and delivery handling on the data folder.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "engine/core/game_object.h"
#include "game/online/common_encrypt_tool.h"
#include "game/online/tarn_setting.h"
#include "game/online/version_controller.h"
#include "online_fixture.h"
#include "tests/support/server_process.h"
#include "tests/support/world_pump.h"

namespace {

using TarnCore::Common::CommonEncryptTool;
using TarnCore::Common::TarnSetting;
using TarnCore::Common::VersionController;

// Collects the rows LoadSetting hands on. Its return value is dropped, so a table that is not
// found and one without rows both give an empty list.
std::vector<std::string> Lines(std::string_view key) {
    std::vector<std::string> lines;
    VersionController::LoadSetting(key, [&](const std::string& line) { lines.push_back(line); });
    return lines;
}

// Binary mode keeps line ends and ciphertext byte for byte, and the stream is closed on return, so
// whoever reads next sees the whole file.
void WriteText(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty text, not an error.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class VersionControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel, std::string_view text) { log_.emplace_back(text); });
    }
    // The sink refers to this fixture. Members are destroyed in reverse order, log_ before
    // online_, so a message logged while the world shuts down would otherwise reach a dead vector.
    void TearDown() override { engine::Log::SetSink({}); }

    // Creates the controller on first use, not in SetUp, because waking it may clear the cache; a
    // test can thus prepare files and preferences first. After a relaunch controller_ must be set
    // to null, as the old object went with its world.
    VersionController& Controller() {
        if (!controller_) controller_ = &online_.world().CreateObject("Logo").AddComponent<VersionController>();
        return *controller_;
    }
    bool Logged(std::string_view text) const {
        for (const auto& line : log_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    OnlineWorld online_;
    VersionController* controller_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(VersionControllerTest, AFirstLaunchReceivesTheNewestTablesCachesThemAndReloadsGeneralAtOnce) {
    test_support::ServerProcess server;
    WriteText(server.tablesDir() / "2" / "General.csv", "key,value\nTest_Ads,1\nwebsite,https://new.example/\n");
    WriteText(server.tablesDir() / "2" / "Sound.csv", "key,kind,file\nJump,sound,se_new_jump\n");
    GameSettings::Instance().SetServer(server.root());

    TarnSetting& settings = TarnSetting::Instance();
    EXPECT_EQ(settings.Get("Test_Ads", -1), 0);  // the built-in copy
    EXPECT_EQ(VersionController::oldVersion(), 0);

    Controller().Go();
    // Go only starts the check; the reply is handled while the world steps. The stored version
    // serves as the sign that the tables have been saved and General reloaded.
    ASSERT_TRUE(test_support::StepUntil(online_.world(), [&] { return VersionController::oldVersion() == 2; }));

    EXPECT_EQ(settings.Get("Test_Ads", -1), 1);  // reloaded at once
    EXPECT_EQ(settings.Get("website", ""), "https://new.example/");
    EXPECT_EQ(settings.Get("defaultLife", -1), -1);  // the delivered table replaced the built-in one
    EXPECT_EQ(Lines("Sound"), std::vector<std::string>{"Jump,sound,se_new_jump"});
    const auto cached = online_.dataFolder() / "Ver3" / "General.csv";
    EXPECT_EQ(CommonEncryptTool::Decode(ReadText(cached), "General"), "key,value\nTest_Ads,1\nwebsite,https://new.example/\n");
    EXPECT_EQ(online_.prefs().GetInt("VersionController.DataVersion", 0), 2);
    EXPECT_TRUE(Logged("Check version 0..."));
    EXPECT_TRUE(Logged("Get Config Version 2"));
    EXPECT_TRUE(Logged("Save General"));

    // The stored version survives a relaunch, and the cache serves it.
    online_.Close();
    online_.Open();
    controller_ = nullptr;
    EXPECT_EQ(VersionController::oldVersion(), 2);
    EXPECT_EQ(TarnSetting::Instance().Get("Test_Ads", -1), 1);
}

// With nothing stored the version counts as 0, so version 1 is already newer.
TEST_F(VersionControllerTest, TablesPublishedAsTheFirstVersionReachAFirstLaunch) {
    test_support::ServerProcess server;
    WriteText(server.tablesDir() / "1" / "General.csv", "key,value\nTest_Ads,1\n");
    GameSettings::Instance().SetServer(server.root());
    Controller().Go();
    ASSERT_TRUE(test_support::StepUntil(online_.world(), [&] { return VersionController::oldVersion() == 1; }));
    EXPECT_EQ(TarnSetting::Instance().Get("Test_Ads", -1), 1);
}

TEST_F(VersionControllerTest, AnUnreachableServerChangesNothing) {
    std::string root;
    {
        // The server stops at the end of this block, leaving an address where nothing answers.
        test_support::ServerProcess gone;
        root = gone.root();
    }
    GameSettings::Instance().SetServer(root);
    Controller().Go();
    // The version is not expected to change, so the end of the last routine is the sign that the
    // check is over.
    ASSERT_TRUE(test_support::StepUntil(online_.world(), [&] { return online_.world().routines().runningCount() == 0; }));
    EXPECT_EQ(VersionController::oldVersion(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(online_.dataFolder() / "Ver3"));
}

TEST_F(VersionControllerTest, ACheckThatLosesItsObjectSimplyEnds) {
    test_support::ServerProcess server;
    WriteText(server.tablesDir() / "2" / "Sound.csv", "key,kind,file\nJump,sound,x\n");
    GameSettings::Instance().SetServer(server.root());
    Controller().Go();
    // The object is destroyed before the world steps, so the check bound to it must end without
    // handling a reply. Otherwise the version would become 2.
    online_.world().Destroy(Controller().gameObject());
    online_.world().Step(60);
    EXPECT_EQ(online_.world().routines().runningCount(), 0u);
    EXPECT_EQ(VersionController::oldVersion(), 0);
}

// HandleData takes the version from the first line, which must be a number as a whole: "7x" is
// refused and not read as 7. Four of the texts carry a good table after that line, to show that it
// is not saved when the version fails.
TEST_F(VersionControllerTest, AReplyBeginningWithMinusOrWithoutAVersionChangesNothing) {
    Controller();
    const std::string table = "General;" + CommonEncryptTool::Encode("key,value\nTest_Ads,5\n", "General");
    for (const std::string& downloaded :
         std::vector<std::string>{"-1", "-1\n" + table, "abc\n" + table, "\n" + table, "7x\n" + table, ""}) {
        Controller().HandleData(downloaded);
        EXPECT_EQ(VersionController::oldVersion(), 0) << downloaded;
        EXPECT_FALSE(std::filesystem::exists(VersionController::getPath("General"))) << downloaded;
    }
}

TEST_F(VersionControllerTest, Version7WithGeneralRewritesTheCacheReloadsAndStoresTheVersion) {
    TarnSetting& settings = TarnSetting::Instance();
    WriteText(VersionController::getPath("General"), CommonEncryptTool::Encode("key,value\nTest_Ads,3\n", "General"));
    // Writing the file does not change values already in memory, so the reload is asked for here;
    // the delivery below has to bring it about by itself.
    settings.LoadData();
    EXPECT_EQ(settings.Get("Test_Ads", 0), 3);

    // Both the plain rows and the delivery end in \r\n. The carriage return after the ciphertext
    // must not stop it from deciphering, and the one after 4 must not spoil the number.
    Controller().HandleData("7\nGeneral;" + CommonEncryptTool::Encode("key,value\r\nTest_Ads,4\r\n", "General") + "\r\n");
    EXPECT_EQ(settings.Get("Test_Ads", 0), 4);
    EXPECT_EQ(VersionController::oldVersion(), 7);
}

TEST_F(VersionControllerTest, ATableThatDoesNotDecipherGivesNoLines) {
    // Enciphered under "General" but delivered below as RollMessage, so the key taken from the
    // table name does not fit.
    const std::string foreign = CommonEncryptTool::Encode("key,kind,file\nJump,sound,x\n", "General");
    Controller().HandleData("3\nSound;not a table\nRollMessage;" + foreign);
    EXPECT_EQ(VersionController::oldVersion(), 3);
    bool called = false;
    // True means that a copy was found, not that it could be read.
    EXPECT_TRUE(VersionController::LoadSetting("Sound", [&](const std::string&) { called = true; }));
    EXPECT_TRUE(VersionController::LoadSetting("RollMessage", [&](const std::string&) { called = true; }));
    EXPECT_FALSE(called);
}

// A name with a slash, a backslash or "..", or no name at all, costs only its own line: five of
// the six are skipped, Safe is saved and the version still becomes 4.
TEST_F(VersionControllerTest, TableNamesThatCouldLeaveTheCacheFolderAreSkipped) {
    // The key "x" fits none of the names below, which does not matter here, as only the presence
    // of files is checked.
    const std::string content = CommonEncryptTool::Encode("h\nx\n", "x");
    Controller().HandleData("4\n../escaped;" + content + "\nsub/inner;" + content + "\n..;" + content +
                            "\na\\b;" + content + "\n;" + content + "\nSafe;" + content);
    EXPECT_FALSE(std::filesystem::exists(online_.dataFolder() / "escaped.csv"));
    EXPECT_FALSE(std::filesystem::exists(online_.dataFolder() / "Ver3" / "sub"));
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(online_.dataFolder() / "Ver3"))
        if (entry.path().extension() == ".csv") files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"Safe.csv"});
    EXPECT_EQ(VersionController::oldVersion(), 4);
}

TEST_F(VersionControllerTest, TablesComeFromTheCacheElseTheBuiltInCopyElseNowhere) {
    Controller();
    EXPECT_FALSE(VersionController::LoadSetting("NoSuchTable", [](const std::string&) {}));
    EXPECT_FALSE(VersionController::getContent("NoSuchTable").has_value());
    EXPECT_FALSE(VersionController::getContent("../settings").has_value());
    EXPECT_EQ(Lines("RewardHigh"), (std::vector<std::string>{"30000,1", "150000,1001"}));  // built in

    // Blank lines, with or without \r, are passed over, the first line is taken as the header, and
    // the \r after "100,2" is cut off, so one row is left.
    WriteText(VersionController::getPath("RewardHigh"), CommonEncryptTool::Encode("score,flag\n\r\n100,2\r\n\n", "RewardHigh"));
    EXPECT_EQ(Lines("RewardHigh"), std::vector<std::string>{"100,2"});

    // Only a header: nothing handed on, still found.
    WriteText(VersionController::getPath("Promote"), CommonEncryptTool::Encode("from,to,image,ios,android,duration", "Promote"));
    bool called = false;
    EXPECT_TRUE(VersionController::LoadSetting("Promote", [&](const std::string&) { called = true; }));
    EXPECT_FALSE(called);
}

TEST_F(VersionControllerTest, AfterAnAppVersionBumpTheCacheIsEmptyAndTheBuiltInCopiesServe) {
    // An older build's cache and store.
    WriteText(online_.dataFolder() / "Ver3" / "General.csv", CommonEncryptTool::Encode("key,value\nTest_Ads,9\n", "General"));
    WriteText(online_.dataFolder() / "Ver3" / "Sound.csv", "stale");
    // The stored 1 is behind the app's 2, and that makes the next wake clear the cache. The wake
    // then stores 2, so the clearing happens once.
    online_.prefs().SetInt("AppVer", 1);
    online_.prefs().Save();

    Controller();  // wakes
    EXPECT_TRUE(std::filesystem::is_empty(online_.dataFolder() / "Ver3"));
    EXPECT_TRUE(std::filesystem::is_directory(online_.dataFolder() / "Temp"));
    EXPECT_EQ(online_.prefs().GetInt("AppVer", 0), 2);
    EXPECT_EQ(TarnSetting::Instance().Get("Test_Ads", -1), 0);

    // Once done, a later launch keeps its cache.
    online_.Close();
    online_.Open();
    controller_ = nullptr;
    // Written before the wake, since only then could a second clearing remove it.
    WriteText(online_.dataFolder() / "Ver3" / "Sound.csv", "kept");
    Controller();
    EXPECT_TRUE(std::filesystem::exists(online_.dataFolder() / "Ver3" / "Sound.csv"));
}

TEST_F(VersionControllerTest, ACheckWithNothingNewerKeepsTablesAndVersion) {
    test_support::ServerProcess server;
    WriteText(server.tablesDir() / "2" / "Sound.csv", "key,kind,file\nJump,sound,v2\n");
    GameSettings::Instance().SetServer(server.root());
    // Equal to the newest version on the server, so the check finds nothing to deliver.
    online_.prefs().SetInt("VersionController.DataVersion", 2);
    Controller();  // wakes (a first launch clears the cache once) before the cache is filled
    WriteText(VersionController::getPath("Sound"), CommonEncryptTool::Encode("key,kind,file\nJump,sound,mine\n", "Sound"));
    Controller().Go();
    ASSERT_TRUE(test_support::StepUntil(online_.world(), [&] { return online_.world().routines().runningCount() == 0; }));
    EXPECT_TRUE(Logged("Get Config Version 2"));
    // The server's row says v2, so "mine" shows that the cached table was not replaced.
    EXPECT_EQ(Lines("Sound"), std::vector<std::string>{"Jump,sound,mine"});
    online_.Close();  // drops the kept-alive connection before the server stops
}

}  // namespace
