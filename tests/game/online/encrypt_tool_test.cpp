// The four payload cipher copies: round trips, their text-byte difference, failures that give the empty
// text, and known answers computed independently with the openssl command line:
//   key=$(printf '%s' "$PASSPHRASE$ADDKEY" | openssl dgst -sha256 -r | cut -d' ' -f1)
//   printf '%s' "$MARKER$MESSAGE" | openssl enc -aes-256-cbc -K $key -iv 000…0 -base64 -A
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/crypto/payload_cipher.h"
#include "game/online/account_encrypt_tool.h"
#include "game/online/common_encrypt_tool.h"
#include "game/online/game_settings.h"
#include "game/online/leaderboard_encrypt_tool.h"
#include "game/online/local_encrypt_tool.h"

namespace {

constexpr const char* kTestSettings = R"({
  "cipherPassphrase": "Test1234Abcd5678", "cipherMarker": "Qz",
  "saveDataKey": "abcd", "flagDataKey": "wxyz",
  "realServerRoot": "http://real.example/", "debugServerRoot": "http://debug.example/"
})";

void UseTestSettings() {
    GameSettings::Instance().Clear();
    ASSERT_EQ(GameSettings::Instance().ApplyJson(kTestSettings, "test"), std::nullopt);
}

std::string Replace(std::string text, char from, char to) {
    for (char& c : text)
        if (c == from) c = to;
    return text;
}

template <class Tool>
class EncryptToolCopy : public ::testing::Test {
protected:
    void SetUp() override { UseTestSettings(); }
};

using Copies = ::testing::Types<TarnCore::Common::CommonEncryptTool, TarnCore::Account::EncryptTool,
                                TarnCore::Leaderboard::EncryptTool, LocalEncryptTool>;
TYPED_TEST_SUITE(EncryptToolCopy, Copies);

TYPED_TEST(EncryptToolCopy, RoundTripsAsciiTextsWithEveryKindOfAddKey) {
    const std::vector<std::string> messages = {"", "a", "hello world", "3;0;0;0;0;0;0;", "line1\nline2\r\n;,=+/-",
                                               std::string(1000, 'x'), std::string(15, 'y'), std::string(16, 'z')};
    for (const std::string addKey : {"", "General", "1700000000", "abcd"}) {
        for (const auto& message : messages) {
            const std::string cipher = TypeParam::Encode(message, addKey);
            EXPECT_EQ(cipher.find('+'), std::string::npos) << cipher;
            EXPECT_EQ(TypeParam::Decode(cipher, addKey), message) << "addKey " << addKey;
            // The standard form with "+" is accepted too.
            EXPECT_EQ(TypeParam::Decode(Replace(cipher, '-', '+'), addKey), message);
        }
    }
}

TYPED_TEST(EncryptToolCopy, ADifferentAddKeyOrPassphraseDecodesToTheEmptyText) {
    for (const std::string& message : std::vector<std::string>{"", "hello", std::string(100, 'q')}) {
        const std::string cipher = TypeParam::Encode(message, "General");
        EXPECT_EQ(TypeParam::Decode(cipher, "Sound"), "");
        EXPECT_EQ(TypeParam::Decode(cipher, ""), "");
        GameSettings::Instance().ApplyJson(R"({"cipherPassphrase": "Other234Abcd5678"})", "test");
        EXPECT_EQ(TypeParam::Decode(cipher, "General"), "");
        UseTestSettings();
    }
}

TYPED_TEST(EncryptToolCopy, MalformedTruncatedAndForeignInputGiveTheEmptyText) {
    const std::string good = TypeParam::Encode("some message of a few blocks, long enough", "k");
    ASSERT_EQ(TypeParam::Decode(good, "k"), "some message of a few blocks, long enough");
    std::string flipped = good;
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    const std::vector<std::string> inputs = {
        "",                                   // nothing
        "!!!!",                               // not Base64
        "abc",                                // not whole groups
        "====",                               // padding only
        "AAAAAAAAAAAAAAAAAAAAAA==",           // whole Base64, but 16 bytes of zeros
        "AAAAAAAAAAAAAAAAAAAA",               // 15 bytes: not whole blocks
        good.substr(0, good.size() - 4),      // truncated by a group
        good.substr(0, good.size() - 1),      // truncated inside a group
        good.substr(24),                      // head cut off
        good + "AAAA",                        // trailing garbage
        flipped,                              // damaged
        "SBhR+l4MJ7HV+Eby6Yfrrg==",           // foreign: same passphrase, other addKey
        std::string("Iv53CQM9") + '\0' + "230y4B6DQSbIZw==",  // a NUL inside
    };
    for (const auto& input : inputs) EXPECT_EQ(TypeParam::Decode(input, "k"), "") << input;
}

TYPED_TEST(EncryptToolCopy, RawStepsUseOnlyTheFirst32KeyBytesAnd16IvBytes) {
    std::array<std::uint8_t, 40> key{};
    std::array<std::uint8_t, 20> iv{};
    for (std::size_t i = 0; i < 32; ++i) key[i] = static_cast<std::uint8_t>(i);
    for (std::size_t i = 0; i < 16; ++i) iv[i] = static_cast<std::uint8_t>(15 - i);
    key[35] = 0xEE;  // beyond the 32 bytes used
    iv[18] = 0xEE;
    // openssl enc -aes-256-cbc -K 000102…1f -iv 0f0e…00 -base64 of "plain text"
    EXPECT_EQ(TypeParam::EncryptString("plain text", key, iv), "hUkXGxKl3Id2foLKUcdnfw==");
    EXPECT_EQ(TypeParam::DecryptString("hUkXGxKl3Id2foLKUcdnfw==", key, iv), "plain text");
    EXPECT_EQ(TypeParam::DecryptString("iUkXGxKl3Id2foLKUcdnfw==", key, iv), "");
    const std::array<std::uint8_t, 31> shortKey{};
    EXPECT_EQ(TypeParam::EncryptString("plain text", shortKey, iv), "");
}

TEST(EncryptTool, KnownAnswersMatchTheStandardDerivation) {
    UseTestSettings();
    using TarnCore::Common::CommonEncryptTool;
    struct Case {
        const char* message;
        const char* addKey;
        const char* transport;
    };
    const Case cases[] = {
        {"hello world", "General", "Iv53CQM9230y4B6DQSbIZw=="},
        {"", "", "CMWk1xzs3Oc3fItPIfF07g=="},
        {"加我! {link}", "1700000000", "BrQUXUIUquWK8Z7M4-1Ye5wWPLmN6sqDgHNYTQuvhkE="},  // "+" sent as "-"
        {"run 3", "x", "SBhR-l4MJ7HV-Eby6Yfrrg=="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonEncryptTool::Encode(c.message, c.addKey), c.transport) << c.message;
        EXPECT_EQ(CommonEncryptTool::Decode(c.transport, c.addKey), c.message);
        EXPECT_EQ(CommonEncryptTool::Decode(Replace(c.transport, '-', '+'), c.addKey), c.message);
    }
}

TEST(EncryptTool, UtfCopiesKeepNonAsciiTextAndTheLocalCopyMakesItQuestionMarks) {
    UseTestSettings();
    const std::string text = "Café 加我! ✓ 🐧";
    EXPECT_EQ(TarnCore::Common::CommonEncryptTool::Decode(TarnCore::Common::CommonEncryptTool::Encode(text, "k"), "k"), text);
    EXPECT_EQ(TarnCore::Account::EncryptTool::Decode(TarnCore::Account::EncryptTool::Encode(text, "k"), "k"), text);
    EXPECT_EQ(TarnCore::Leaderboard::EncryptTool::Decode(TarnCore::Leaderboard::EncryptTool::Encode(text, "k"), "k"), text);
    // One "?" per character, whatever its length in UTF-8 (the penguin takes four bytes).
    EXPECT_EQ(LocalEncryptTool::Decode(LocalEncryptTool::Encode(text, ""), ""), "Caf? ??" "! ? ?");
    // openssl of "QzCaf?": the ASCII copy enciphers the replaced text.
    EXPECT_EQ(LocalEncryptTool::Encode("Café", ""), "4ZyRgkQYcsCHFbv4gpdHZA==");
    // Deciphered bytes above 127 are "?" in the ASCII copy, kept in the UTF-8 copies.
    const std::string utf8Cipher = TarnCore::Common::CommonEncryptTool::Encode("é", "");
    EXPECT_EQ(LocalEncryptTool::Decode(utf8Cipher, ""), "??");
}

TEST(EncryptTool, UtfCopiesReplaceInvalidBytesAfterDeciphering) {
    UseTestSettings();
    const std::string invalid = "ok\xFF\xC3";
    const std::string cipher = TarnCore::Common::CommonEncryptTool::Encode(invalid, "");
    EXPECT_EQ(TarnCore::Common::CommonEncryptTool::Decode(cipher, ""), "ok\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(EncryptTool, AccountCopyAdditionalKeysComeFromTheSettings) {
    UseTestSettings();
    using TarnCore::Account::EncryptTool;
    EXPECT_EQ(EncryptTool::SaveDataKey(), "abcd");
    EXPECT_EQ(EncryptTool::FlagDataKey(), "wxyz");
    const std::string save = EncryptTool::Encode("3;0;0;0;0;0;0;", EncryptTool::SaveDataKey());
    EXPECT_EQ(EncryptTool::Decode(save, EncryptTool::FlagDataKey()), "");
    EXPECT_EQ(EncryptTool::Decode(save, EncryptTool::SaveDataKey()), "3;0;0;0;0;0;0;");
}

TEST(EncryptTool, TheServerSideCipherReadsTheGameCopies) {
    // The server holds the same values in its own config and uses the engine's cipher directly.
    UseTestSettings();
    const engine::PayloadCipherKeys keys{"Test1234Abcd5678", "Qz"};
    const engine::PayloadCipher server(keys, engine::TextBytes::Utf8);
    EXPECT_EQ(server.Decode(TarnCore::Leaderboard::EncryptTool::Encode("1,2,3", "99"), "99"), "1,2,3");
    EXPECT_EQ(TarnCore::Common::CommonEncryptTool::Decode(server.Encode("key,value\na,1", "General"), "General"),
              "key,value\na,1");
}

}  // namespace
