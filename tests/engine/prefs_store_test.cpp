// The preference store: typed values, defaults, what a reopen sees, and how a damaged file is handled.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;

// Binary mode keeps line breaks and NULs as they are on disk, so the result can be compared byte
// for byte. A file that can't be opened reads as an empty string, not as an error.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns the raw 32 digest bytes, not hex text, so the result can be appended to a store image as
// its checksum.
std::string Sha256(std::string_view bytes) {
    unsigned char digest[32];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<const char*>(digest), size);
}

// Replaces whatever the path held. The stream closes when the function returns, so a Prefs opened
// on the next line sees all the bytes, embedded NULs included.
void WriteBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each test runs on its own new folder, so none sees a store or a set-aside file left by another.
struct PrefsStore : ::testing::Test {
    fs::path folder;
    // What the engine logged since SetUp or the last clear(), oldest first. The text is copied
    // because the sink is handed only a view of it.
    std::vector<std::pair<engine::LogLevel, std::string>> logLines;

    void SetUp() override {
        // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a
        // writable string, and folder takes its value only after the call.
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
            logLines.emplace_back(level, std::string(text));
        });
    }
    void TearDown() override {
        // The sink captured this fixture, so it is taken out here, before the fixture is destroyed
        // and a later log call could reach a dead object.
        engine::Log::SetSink({});
        fs::remove_all(folder);
    }
    fs::path storePath() const { return folder / "prefs.dat"; }
};

// Bytes a key or value may carry: separators, line breaks, NUL, UTF-8 and bytes that are not UTF-8.
const std::vector<std::string> kAwkwardTexts = {
    "",
    "SaveManager.savedHighscore",
    "a=b\nc=d\r\n",
    std::string("nul\0inside", 10),
    "企鹅 Tobble ❄",
    "\xff\xfe\x80 not utf-8",
    std::string(70000, 'x'),
};

TEST_F(PrefsStore, EveryTypeSurvivesSaveAndReopenExactly) {
    // Values that a detour through decimal text or a plain comparison could lose: negative zero,
    // the smallest denormal, the largest finite float and infinity.
    const float floats[] = {0.0f, -0.0f, 1.5f, -3.25e-30f, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()};
    const int ints[] = {0, 1, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    {
        Prefs prefs(folder);
        EXPECT_EQ(prefs.loadStatus(), Prefs::LoadStatus::Missing);
        for (std::size_t i = 0; i < std::size(ints); ++i) prefs.SetInt("int" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < std::size(floats); ++i) prefs.SetFloat("float" + std::to_string(i), floats[i]);
        // Kept out of the table because NaN is unequal to itself, so the EXPECT_EQ in the loop
        // below would fail even on a perfect round trip.
        prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        // Every text is stored twice, once as a value and once as a key. Index 0 therefore also
        // covers the empty key, and the last index a key of 70,000 bytes.
        for (std::size_t i = 0; i < kAwkwardTexts.size(); ++i) {
            prefs.SetString("text" + std::to_string(i), kAwkwardTexts[i]);
            prefs.SetString(kAwkwardTexts[i], "value under key " + std::to_string(i));
        }
        ASSERT_TRUE(prefs.Save());
    }
    // The first Prefs is gone by now, so everything read from here on comes from the file.
    Prefs reopened(folder);
    EXPECT_EQ(reopened.loadStatus(), Prefs::LoadStatus::Loaded);
    // The default 7 is not among the stored ints, and 7.0f not among the floats, so a lost key
    // can't pass as a stored value.
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(reopened.GetInt("int" + std::to_string(i), 7), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        const float got = reopened.GetFloat("float" + std::to_string(i), 7.0f);
        // 0.0f == -0.0f is true, so only the sign bit shows that negative zero kept its sign.
        EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
        EXPECT_EQ(got, floats[i]) << i;
    }
    EXPECT_TRUE(std::isnan(reopened.GetFloat("nan", 0.0f)));
    for (std::size_t i = 0; i < kAwkwardTexts.size(); ++i) {
        EXPECT_EQ(reopened.GetString("text" + std::to_string(i), "default"), kAwkwardTexts[i]) << i;
        EXPECT_EQ(reopened.GetString(kAwkwardTexts[i]), "value under key " + std::to_string(i)) << i;
    }
}

TEST_F(PrefsStore, MissingOrMistypedKeysAnswerTheDefault) {
    Prefs prefs(folder);
    prefs.SetInt("Life", 5);
    prefs.SetFloat("Stat.dist", 2.5f);
    // Digits only, yet stored as a string: GetInt must answer its default and not try to parse
    // them. The number is 2^64 - 1, which no int could hold.
    prefs.SetString("Account.totalScore", "18446744073709551615");

    struct Case {
        const char* key;
        int intDefault;
        float floatDefault;
        const char* stringDefault;
        int wantInt;
        float wantFloat;
        const char* wantString;
    };
    // No getter converts. Life holds the int 5, so GetInt gives 5 while GetFloat answers its
    // default -1 rather than 5.0. The defaults differ from every stored value, which keeps the two
    // outcomes apart.
    const Case cases[] = {
        {"absent", -1, -1.0f, "none", -1, -1.0f, "none"},
        {"Life", -1, -1.0f, "none", 5, -1.0f, "none"},
        {"Stat.dist", -1, -1.0f, "none", -1, 2.5f, "none"},
        {"Account.totalScore", -1, -1.0f, "none", -1, -1.0f, "18446744073709551615"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prefs.GetInt(c.key, c.intDefault), c.wantInt) << c.key;
        EXPECT_EQ(prefs.GetFloat(c.key, c.floatDefault), c.wantFloat) << c.key;
        EXPECT_EQ(prefs.GetString(c.key, c.stringDefault), c.wantString) << c.key;
    }
}

TEST_F(PrefsStore, SettingAnotherTypeReplacesTheKeyAndDeleteRemovesIt) {
    Prefs prefs(folder);
    prefs.SetInt("BGM", 1);
    prefs.SetString("BGM", "on");
    // The answer is the default 9, not the earlier 1: a key holds one value of one type, and the
    // string pushed the int out.
    EXPECT_EQ(prefs.GetInt("BGM", 9), 9);
    EXPECT_EQ(prefs.GetString("BGM"), "on");

    EXPECT_TRUE(prefs.HasKey("BGM"));
    prefs.DeleteKey("BGM");
    EXPECT_FALSE(prefs.HasKey("BGM"));
    prefs.DeleteKey("never there");  // no effect, no failure

    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    ASSERT_TRUE(prefs.Save());
    // Empties the store in memory only. The file still holds a and b until the Save below replaces
    // it with an empty store.
    prefs.DeleteAll();
    EXPECT_TRUE(prefs.Keys().empty());
    ASSERT_TRUE(prefs.Save());
    EXPECT_TRUE(Prefs(folder).Keys().empty());
}

TEST_F(PrefsStore, ReopenSeesOnlyWhatWasSaved) {
    {
        Prefs prefs(folder);
        prefs.SetInt("Life", 3);
        prefs.SetString("FlagManager.flags", "0:2,1000:2");
        ASSERT_TRUE(prefs.Save());
        // Changed and deleted after the save, then the process "ends" without saving.
        prefs.SetInt("Life", 0);
        // Deleting touches memory only, so the key must be back after the reopen. RecoverTime is
        // the opposite case: set after the save, it must not appear.
        prefs.DeleteKey("FlagManager.flags");
        prefs.SetInt("RecoverTime", 1700000000);
        EXPECT_TRUE(prefs.hasUnsavedChanges());
    }
    // The first Prefs was destroyed with unsaved changes, so this also proves that its destructor
    // doesn't save them.
    Prefs reopened(folder);
    // Keys come back sorted, not in the order they were set: Life was set first but is listed
    // second.
    EXPECT_EQ(reopened.Keys(), (std::vector<std::string>{"FlagManager.flags", "Life"}));
    EXPECT_EQ(reopened.GetInt("Life"), 3);
    EXPECT_EQ(reopened.GetString("FlagManager.flags"), "0:2,1000:2");
}

TEST_F(PrefsStore, StoreFileIsPrivateToTheUser) {
    Prefs prefs(folder);
    prefs.SetString("Account.sekey", "session");
    ASSERT_TRUE(prefs.Save());
    struct stat info {};
    ASSERT_EQ(::stat(storePath().c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: read and write for
    // the owner, nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PrefsStore, SaveFailureIsReportedAndKeepsTheChanges) {
    Prefs prefs(folder);
    prefs.SetInt("Life", 4);
    fs::remove_all(folder);  // the data folder vanished under the game
    EXPECT_FALSE(prefs.Save());
    // A failed Save must leave the changes marked as unsaved. The retry below relies on it, as it
    // sets nothing again and still has to write Life = 4.
    EXPECT_TRUE(prefs.hasUnsavedChanges());
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines.back().first, engine::LogLevel::Error);

    fs::create_directory(folder);
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(Prefs(folder).GetInt("Life"), 4);
}

// A good store file, then ways it can be damaged or replaced by something that is not ours.
TEST_F(PrefsStore, DamagedFileIsDetectedSetAsideAndTheStoreStartsEmpty) {
    {
        Prefs prefs(folder);
        prefs.SetInt("Life", 5);
        prefs.SetString("SaveManager.savedHighscore", "123456789");
        ASSERT_TRUE(prefs.Save());
    }
    // The intact image from which most of the damaged ones are cut or altered. Its last 32 bytes
    // are the SHA-256 of everything before them.
    const std::string good = ReadBytes(storePath());

    std::string flipped = good;
    // Flips the lowest bit of the middle byte. The length stays right, so a size check alone would
    // not notice.
    flipped[flipped.size() / 2] ^= 0x01;
    // A store of a later format: a valid checksum over a version this build does not know.
    std::string newerVersion = good.substr(0, good.size() - 32);
    newerVersion[8] = 2;
    // Computed after the version byte changed, so the checksum matches and the version is the only
    // reason left to refuse the file. With the old checksum this would only repeat the flipped bit
    // case.
    newerVersion += Sha256(newerVersion);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"torn in the header", good.substr(0, 10)},
        {"torn before the checksum", good.substr(0, good.size() - 32)},
        {"torn in the checksum", good.substr(0, good.size() - 5)},
        {"one bit flipped", flipped},
        {"newer version", newerVersion},
        {"bytes appended", good + "x"},
        {"foreign text file", "Life=5\nSaveManager.savedHighscore=123456789\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Frees the name used in the previous round, otherwise this round's file would be set
        // aside as prefs.dat.corrupt.2. In the first round there is nothing to remove, which is no
        // error.
        fs::remove(folder / "prefs.dat.corrupt");
        WriteBytes(storePath(), c.bytes);
        // The size check below counts the lines of this one open, so lines from earlier rounds
        // have to go.
        logLines.clear();

        Prefs prefs(folder);
        EXPECT_EQ(prefs.loadStatus(), Prefs::LoadStatus::Corrupt);
        EXPECT_TRUE(prefs.Keys().empty());
        EXPECT_EQ(prefs.setAsidePath(), folder / "prefs.dat.corrupt");
        EXPECT_EQ(ReadBytes(folder / "prefs.dat.corrupt"), c.bytes);
        // Exactly one warning per damaged file: the player's data is lost, so it may not pass
        // silently, but it is not logged as an error either.
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_EQ(logLines[0].first, engine::LogLevel::Warning);

        // The next save writes a fresh store and leaves the evidence alone.
        prefs.SetInt("Life", 1);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(Prefs(folder).GetInt("Life"), 1);
        EXPECT_EQ(ReadBytes(folder / "prefs.dat.corrupt"), c.bytes);
    }
}

TEST_F(PrefsStore, EarlierEvidenceIsNotOverwrittenBySecondDamage) {
    WriteBytes(storePath(), "first damage");
    // Opening is what moves the damaged file aside, which leaves prefs.dat free for the second
    // damage. Neither store is ever saved here.
    Prefs first(folder);
    WriteBytes(storePath(), "second damage");
    Prefs second(folder);
    EXPECT_EQ(ReadBytes(folder / "prefs.dat.corrupt"), "first damage");
    // The plain name is taken, so the second file gets the suffix .2 and both pieces of evidence
    // survive.
    EXPECT_EQ(second.setAsidePath(), folder / "prefs.dat.corrupt.2");
    EXPECT_EQ(ReadBytes(folder / "prefs.dat.corrupt.2"), "second damage");
}

}  // namespace
