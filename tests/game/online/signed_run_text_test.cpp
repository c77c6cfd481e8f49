// The signed run text: the end time's digits at position 32 of the leaderboard copy's ciphertext.
#include <gtest/gtest.h>

#include "game/online/game_settings.h"
#include "game/online/leaderboard_encrypt_tool.h"
#include "game/online/signed_run_text.h"

namespace {

class SignedRunTextTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so no run text is built on settings that
    // failed to load.
    void SetUp() override { ASSERT_EQ(GameSettings::Instance().LoadForLaunch(FLOEBOLT_CONTENT_DIR, {}), std::nullopt); }
};

TEST_F(SignedRunTextTest, TheEndTimeSitsAtPosition32AndTheRestIsTheCiphertext) {
    const std::string plain = "12,3,0,40,77,1700000123,987654321,0b1c-uuid,1234.5";
    const std::string data = BuildSignedRunText(plain, 1700000123);
    EXPECT_EQ(data.substr(32, 10), "1700000123");
    // Cutting out the ten digits at 32 to 41 rejoins the ciphertext, which Decode opens with the
    // same end time as its key.
    const std::string cipher = data.substr(0, 32) + data.substr(42);
    EXPECT_EQ(TarnCore::Leaderboard::EncryptTool::Decode(cipher, "1700000123"), plain);
    EXPECT_EQ(data.find('+'), std::string::npos);
}

TEST_F(SignedRunTextTest, ReadingBackFindsTheEndTimeOfAnyLength) {
    // The end times run from one character to ten and include a sign, so the reader cannot rely on
    // a fixed width.
    for (int endTime : {0, 7, 1234, 1700000123, 2147483647, -5}) {
        const std::string plain = "1,2,3,4,5," + std::to_string(endTime) + ",6,u,0";
        const auto run = ReadSignedRunText(BuildSignedRunText(plain, endTime));
        ASSERT_TRUE(run) << endTime;
        EXPECT_EQ(run->endTime, endTime);
        EXPECT_EQ(run->plainText, plain);
    }
}

TEST_F(SignedRunTextTest, ATamperedEndTimeOrTextDoesNotRead) {
    std::string data = BuildSignedRunText("1,2,3,4,5,1700000123,6,u,0", 1700000123);
    std::string otherTime = data;
    // Index 41 holds the last of the ten digits, so 1700000123 becomes 1700000124, still a
    // well-formed number.
    otherTime[41] = otherTime[41] == '3' ? '4' : '3';
    EXPECT_FALSE(ReadSignedRunText(otherTime));
    // Cutting at 40 leaves only eight digits of the end time and nothing after them.
    EXPECT_FALSE(ReadSignedRunText(data.substr(0, 40)));
    EXPECT_FALSE(ReadSignedRunText(""));
}

}  // namespace
