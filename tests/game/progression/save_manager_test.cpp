// The save manager: loading a server record of every length, merging a refresh field by field, the
// best-score pair, the upload record and the avatar files.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/crypto/base64.h"
#include "game/online/account_encrypt_tool.h"
#include "game/progression/avatar_files.h"
#include "tests/game/online/account_fixture.h"
#include "tests/game/online/tiny_jpeg.h"

namespace {

using TarnCore::Account::AccountManager;

// Feeds server records to the save manager in a small game world and checks what reaches the
// lifetime record, the account and the prefs. A record is text split by semicolons, where a
// field's position decides its meaning. Load and the login event take the server's values over,
// while OnDataUpdated merges them with the local ones. Further tests cover the best score until it
// is sent, the upload text and the avatar pictures. gtest builds a new fixture for each test, so
// state carries over only within one test.
class SaveManagerTest : public ::testing::Test {
protected:
    SaveManager& save() { return game_.save(); }
    AccountManager& account() { return game_.account(); }
    engine::Prefs& prefs() { return game_.prefs(); }

    // A lifetime record with every count at `n`, ranks at `rank`.
    void Local(int n, int rank, std::uint64_t best) {
        // Touches only the lifetime record and the two prefs counters; account totals, name,
        // avatar and the waiting best score stay as the test left them. The index 7 matches the
        // first field of kFull, without which a refresh counts as another player's.
        GameStat& s = save().playerStat;
        s.playeridx = 7;
        s.fishCount = s.bigFishCount = s.snowCount = s.allBonusCount = s.playCount = n;
        s.dist = static_cast<float>(n);
        s.worldHighRank = s.worldTotalRank = rank;
        s.score = best;
        prefs().SetInt("VideoCount", n);
        prefs().SetInt("WaitCount", n);
    }

    AccountWorld game_;
};

// The first 16 fields of a full record; a test takes as many as it needs.
const char* const kFull[] = {"7",  "10", "11",  "12",   "13",   "140.5", "3",         "4",
                             "900", "5000", "1", "20", "150", "250", "Server Pete", "6,2"};

// Puts no semicolon at the end, so a test can append fields by hand. The count must not exceed 16,
// the size of kFull. Fields(3) gives "7;10;11".
std::string Fields(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += (i ? ";" : "") + std::string(kFull[i]);
    return text;
}

TEST_F(SaveManagerTest, LoadTakesWhatARecordOfEachLengthCarries) {
    struct Case {
        std::size_t fields;
        int playCount;
        int highRank;
        std::string name;
        int avatarVersion;
        int avatar;
    };
    const Case cases[] = {
        {11, 0, GameStat::kNoRank, "Local Name", 0, 0},
        {13, 0, GameStat::kNoRank, "Local Name", 0, 0},  // 11 to 13 are read only as a group of three
        {14, 20, 150, "Local Name", 0, 0},
        {15, 20, 150, "Server Pete", 0, 0},
        {16, 20, 150, "Server Pete", 6, 2},
    };
    // One fixture serves all the cases, so each pass puts the account back first. Without that the
    // total would be 10100 on the second pass, as Load adds the server's 5000 to what is there.
    for (const Case& c : cases) {
        account().myName = "Local Name";
        account().avatar = 0;
        account().totalScore = 100;
        account().cacheTotalScore = 40;
        AccountManager::avatarVersion = 0;
        // Leaves a best score waiting, so the checks below can show Load clearing it. 12345 is
        // above the server's 900, so Load must not keep the larger one.
        save().ForceSaveHighscore(12345, "pending");
        save().Load(Fields(c.fields));
        const GameStat& s = save().playerStat;
        EXPECT_EQ(s.playeridx, 7) << c.fields;
        EXPECT_EQ(s.fishCount, 10);
        EXPECT_EQ(s.allBonusCount, 13);
        EXPECT_FLOAT_EQ(s.dist, 140.5f);
        EXPECT_EQ(prefs().GetInt("VideoCount"), 3);
        EXPECT_EQ(prefs().GetInt("WaitCount"), 4);
        EXPECT_EQ(s.score, 900u);
        EXPECT_EQ(prefs().GetString("Reward.highscore"), "900");
        EXPECT_EQ(prefs().GetString("Reward.totalscore"), "5000");
        EXPECT_TRUE(account().isSetPwed);
        EXPECT_EQ(s.playCount, c.playCount) << c.fields;
        EXPECT_EQ(s.worldHighRank, c.highRank) << c.fields;
        EXPECT_EQ(account().myName, c.name) << c.fields;
        EXPECT_EQ(AccountManager::avatarVersion, c.avatarVersion) << c.fields;
        EXPECT_EQ(account().avatar, c.avatar) << c.fields;
        // The server's total is added with nothing left pending; the best pair starts again.
        EXPECT_EQ(account().totalScore, 5100u);
        EXPECT_EQ(account().cacheTotalScore, 0u);
        EXPECT_EQ(save().savedHighscore, 0u);
        EXPECT_FALSE(save().IsNeedSendHighscore());
        EXPECT_EQ(GameStat::Load("Stat").fishCount, 10);  // stored at once
    }
    save().playerStat.fishCount = 99;
    save().Load(Fields(10));
    EXPECT_EQ(save().playerStat.fishCount, 99);  // fewer than 11 fields: nothing
}

TEST_F(SaveManagerTest, ALoginReplacesTheDevicesProgressWithTheServersCopy) {
    Local(50, 3, 80000);
    prefs().SetString("Equip.flag", "1,2");
    account().totalScore = 777;
    // Going through the event also shows that the save manager listens to it. The total becomes
    // 777 + 5000, and the server's worse rank 150 still replaces the local 3.
    account().OnLoginSuccess.Invoke(Fields(16));
    EXPECT_EQ(save().playerStat.fishCount, 10);
    EXPECT_EQ(save().playerStat.worldHighRank, 150);
    EXPECT_EQ(prefs().GetString("Equip.flag"), "");
    EXPECT_EQ(account().totalScore, 5777u);  // the login itself set it to 0 before (here set by the test)
}

TEST_F(SaveManagerTest, ARefreshMergesFieldByField) {
    // The device is ahead in counts, ranks and best score but behind in distance (50 against
    // 140.5) and, with the next line, in total score (4000 against 5000), so one refresh shows
    // both outcomes of the merge.
    Local(50, 3, 80000);
    account().totalScore = 4000;
    account().myName = "Local Name";
    save().OnDataUpdated(Fields(16));
    const GameStat& s = save().playerStat;
    EXPECT_EQ(s.fishCount, 50);  // counts never go down
    EXPECT_EQ(s.snowCount, 50);
    EXPECT_FLOAT_EQ(s.dist, 140.5f);  // but go up
    EXPECT_EQ(prefs().GetInt("VideoCount"), 50);
    EXPECT_EQ(s.score, 80000u);  // no merge lowers the best
    EXPECT_NE(prefs().GetString("Reward.highscore"), "900");
    EXPECT_EQ(account().totalScore, 5000u);  // the larger total wins
    EXPECT_EQ(s.totalscore, 5000u);
    EXPECT_EQ(prefs().GetString("Reward.totalscore"), "5000");
    EXPECT_EQ(s.playCount, 50);
    EXPECT_EQ(s.worldHighRank, 3);  // ranks never go up
    EXPECT_EQ(account().myName, "Server Pete");
    EXPECT_EQ(AccountManager::avatarVersion, 6);
    EXPECT_EQ(account().avatar, 2);
    EXPECT_EQ(GameStat::Load("Stat").fishCount, 50);

    // The reverse case, with the server ahead. kNoRank must count as worse than a real rank, so
    // 150 and 250 are taken.
    Local(1, GameStat::kNoRank, 0);
    save().OnDataUpdated(Fields(16));
    EXPECT_EQ(save().playerStat.fishCount, 10);
    EXPECT_EQ(save().playerStat.worldHighRank, 150);
    EXPECT_EQ(save().playerStat.worldTotalRank, 250);
}

TEST_F(SaveManagerTest, AShortRefreshLeavesTheLaterFieldsAndAnotherPlayersRecordChangesNothing) {
    Local(1, 40, 10);
    account().myName = "Local Name";
    // 3 differs both from the 2 in the full record and from the 0 a login gives for an empty
    // picture part, so a kept avatar can be told from either.
    account().avatar = 3;
    save().OnDataUpdated(Fields(13));
    EXPECT_EQ(save().playerStat.fishCount, 10);  // fields 0 to 10 merged
    EXPECT_EQ(save().playerStat.playCount, 1);   // the rest untouched
    EXPECT_EQ(save().playerStat.worldHighRank, 40);
    EXPECT_EQ(account().myName, "Local Name");
    EXPECT_EQ(account().avatar, 3);

    save().OnDataUpdated(Fields(15) + ";9,");  // an avatar without its second part keeps the avatar
    EXPECT_EQ(account().avatar, 3);
    EXPECT_EQ(AccountManager::avatarVersion, 9);

    // Puts the counts back to 1, because the merges above raised them to 10 and a further merge
    // would not show.
    Local(1, 40, 10);
    std::string other = Fields(16);
    other[0] = '8';
    save().OnDataUpdated(other);
    EXPECT_EQ(save().playerStat.fishCount, 1);
    save().OnDataUpdated(Fields(10));
    EXPECT_EQ(save().playerStat.fishCount, 1);
}

TEST_F(SaveManagerTest, AnAccountLostWithItsSessionLeavesTheProgress) {
    Local(50, 3, 80000);
    save().ForceSaveHighscore(80000, "pending");
    prefs().SetString("Reward.highscore", "80000");
    account().OnSessionExpire.Invoke("");
    EXPECT_EQ(save().playerStat.fishCount, 50);
    EXPECT_EQ(prefs().GetString("Reward.highscore"), "80000");
    EXPECT_EQ(save().savedHighscore, 80000u);
    EXPECT_TRUE(save().IsNeedSendHighscore());
}

TEST_F(SaveManagerTest, TheBestScorePairWaitsForTheServer) {
    save().SaveHighscore(500, "run-a");
    save().SaveHighscore(500, "run-b");  // equal: not a new best
    EXPECT_EQ(save().savedHighscoreData, "run-a");
    save().SaveHighscore(400, "run-c");
    EXPECT_EQ(save().savedHighscore, 500u);
    EXPECT_TRUE(save().IsNeedSendHighscore());
    // Once sent, the data is emptied and nothing waits any more, but the 500 stays, also across a
    // relaunch, as the mark a later run has to beat.
    save().HighscoreSent();
    EXPECT_EQ(save().savedHighscore, 500u);
    EXPECT_FALSE(save().IsNeedSendHighscore());
    EXPECT_EQ(prefs().GetString("SaveManager.savedHighscore"), "500");
    EXPECT_EQ(prefs().GetString("SaveManager.savedHighscoreData"), "");

    game_.Relaunch();
    EXPECT_EQ(save().savedHighscore, 500u);
}

TEST_F(SaveManagerTest, ThePendingBestKeepsItsRunsRecordingAndLosesItWithItsText) {
    const std::string recording = "# floebolt run recording\nseed 7\nscore 500\n120 0 320 360 began\n121 0 320 360 ended\n";
    save().SaveHighscore(500, "run-a", recording);
    save().SaveHighscore(400, "run-c", "seed 9\n");  // not a new best: the best's recording stays
    EXPECT_EQ(save().savedHighscoreLog, recording);
    game_.Relaunch();
    EXPECT_EQ(save().savedHighscoreLog, recording) << "kept beside the best, lines and all";
    EXPECT_EQ(save().savedHighscoreData, "run-a");

    // Given up (the server will never count it): the best stays on the device, nothing goes again.
    save().DropPendingHighscore();
    EXPECT_EQ(save().savedHighscore, 500u);
    EXPECT_FALSE(save().IsNeedSendHighscore());
    EXPECT_EQ(save().savedHighscoreLog, "");
    EXPECT_EQ(prefs().GetString("SaveManager.savedHighscoreLog", "absent"), "");

    // A recording is never kept without the run text it belongs to (a confirmed, reset or logged-in best).
    save().ForceSaveHighscore(900, "", recording);
    EXPECT_EQ(save().savedHighscoreLog, "");
    save().SaveHighscore(1000, "run-d", recording);
    save().HighscoreSent();
    EXPECT_EQ(save().savedHighscoreLog, "");
    game_.Relaunch();
    EXPECT_EQ(save().savedHighscoreLog, "");
    EXPECT_EQ(save().savedHighscore, 1000u);
}

TEST_F(SaveManagerTest, WorldRanksOnlyImprove) {
    save().playerStat.worldHighRank = 50;
    save().playerStat.worldTotalRank = GameStat::kNoRank;
    // 70 is worse than 50 and is ignored. The 0 must count as no rank at all: compared as a plain
    // number it would beat any real one.
    save().UpdateWorldRank(70, 0);
    EXPECT_EQ(save().playerStat.worldHighRank, 50);
    EXPECT_EQ(save().playerStat.worldTotalRank, GameStat::kNoRank);
    save().UpdateWorldRank(12, 900);
    EXPECT_EQ(save().playerStat.worldHighRank, 12);
    EXPECT_EQ(save().playerStat.worldTotalRank, 900);
}

TEST_F(SaveManagerTest, TheUploadRecordCarriesTheLifetimeTheHeartsAndTheLastRun) {
    Local(5, 3, 4321);
    save().playerStat.dist = 12.75f;
    // Lies above the signed 64-bit limit of about 9.22e18 and below the unsigned one of about
    // 18.4e18, so a signed conversion on the way to the text would show.
    account().cacheTotalScore = 18'000'000'000'000'000'000ull;
    GameStat run;
    run.fishCount = 1;
    run.bigFishCount = 2;
    run.snowCount = 3;
    run.allBonusCount = 4;
    run.dist = 0.1f;
    const std::string text = save().UploadText(run);
    // The order is fixed: pending total, four lifetime counts, distance, the two prefs counters,
    // best score, play count, then the last run's four counts and distance. The run's counts are 1
    // to 4 so that a swapped pair shows.
    EXPECT_EQ(text, "18000000000000000000;5;5;5;5;12.75;5;5;4321;5;1;2;3;4;0.1");
    using TarnCore::Account::EncryptTool;
    EXPECT_EQ(EncryptTool::Decode(save().UploadData(run), EncryptTool::SaveDataKey()), text);
}

TEST_F(SaveManagerTest, AvatarPicturesInTheServersFormBecomeFiles) {
    // The server writes "+" as "-", "=" as "~" and may leave the padding out.
    const std::string standard(test_pictures::kTinyJpegBase64);
    ASSERT_TRUE(standard.ends_with("=="));
    std::string unpadded = standard.substr(0, standard.size() - 2);
    // A remainder of 2 means that exactly two padding characters are missing; SaveAvatar has to
    // restore them for the loaded text to equal the standard form.
    ASSERT_EQ(unpadded.size() % 4, 2u);  // "==" goes back on
    for (char& c : unpadded) c = c == '+' ? '-' : c;
    ASSERT_TRUE(save().SaveAvatar("me", unpadded));
    EXPECT_EQ(save().LoadAvatar("me"), standard);
    std::string tilde = standard;
    for (char& c : tilde) c = c == '=' ? '~' : c == '+' ? '-' : c;
    ASSERT_TRUE(save().SaveAvatar("friend_12-3", tilde));
    EXPECT_EQ(save().LoadAvatar("friend_12-3"), standard);
    EXPECT_TRUE(std::filesystem::exists(game_.dataFolder() / "Temp" / "friend_12-3.jpg"));

    const auto picture = save().LoadAvatarTex("me");
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 4);
    EXPECT_EQ(picture->height, 2);
    // Packed as ARGB, with alpha in the top byte and blue in the lowest. JPEG is lossy, so red and
    // blue are checked against bounds.
    const std::uint32_t pixel = picture->argb[0];
    EXPECT_EQ(pixel >> 24, 0xFFu);
    EXPECT_GT((pixel >> 16) & 0xFF, 200u);  // red
    EXPECT_LT(pixel & 0xFF, 60u);
    EXPECT_FALSE(save().LoadAvatarTex("nobody").has_value());
    EXPECT_EQ(save().LoadAvatar("nobody"), "");

    // A key is a plain file name, nothing else; text that is not Base64 writes nothing.
    for (const char* key : {"../me", "a/b", "", "me.jpg", "..", "x y", "friend_1\n"})
        EXPECT_FALSE(save().SaveAvatar(key, unpadded)) << key;
    EXPECT_FALSE(save().SaveAvatar("broken", "@@@"));
    EXPECT_FALSE(std::filesystem::exists(game_.dataFolder() / "Temp" / "broken.jpg"));
    // Seen from Temp, the key "../me" leads to exactly this path, so the missing file shows that
    // the key did not get out of the folder.
    EXPECT_FALSE(std::filesystem::exists(game_.dataFolder() / "me.jpg"));

    // A login whose record carries a picture makes it the player's own.
    save().Load(Fields(15) + ";3," + unpadded);
    EXPECT_EQ(account().avatar, -1);
    EXPECT_EQ(save().LoadAvatar("me"), standard);
    // The record before set the avatar to -1, the player's own picture. A refresh with an empty
    // second part would keep that; a login must not.
    save().Load(Fields(15) + ";4,");
    EXPECT_EQ(account().avatar, 0);  // an empty second part gives the first built-in picture on login
}

}  // namespace
