/*
 * Pins down how CSV text becomes a grid of cells and how level settings live in a text file of key
 * and value lines. Cells are asked for by column, then row, with a default for those that hold
 * nothing usable. The settings keep their path, values and loaded flag in static members, so the
 * fixture resets these around each test and gives each a folder of its own. A test that needs
 * given contents writes the file before its first Get.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/stage/csv_reader.h"
#include "game/stage/level_setting.h"

TEST(CsvReader, QuotedFieldKeepsItsCommaAndUndoublesQuotes) {
    CsvReader reader;
    // Unescaped, the line reads name,"say ""hi"", then go",3. The comma inside the quotes splits
    // nothing, and each doubled quote comes out as one.
    reader.Read("name,\"say \"\"hi\"\", then go\",3\n");
    EXPECT_EQ(reader.getTotalLine(), 1);
    EXPECT_EQ(reader.getData(0, 0, "-"), "name");
    EXPECT_EQ(reader.getData(1, 0, "-"), "say \"hi\", then go");
    EXPECT_EQ(reader.getInt(2, 0, -1), 3);
}

TEST(CsvReader, SplitsLinesAsTheFieldRulesSay) {
    using Fields = std::vector<std::string>;
    // An empty field counts at the start and in the middle of a line, but a comma at the very end
    // adds none.
    EXPECT_EQ(CsvReader::SplitCsvLine("a,,b"), (Fields{"a", "", "b"}));
    EXPECT_EQ(CsvReader::SplitCsvLine(",a"), (Fields{"", "a"}));
    EXPECT_EQ(CsvReader::SplitCsvLine("a,b,"), (Fields{"a", "b"}));
    EXPECT_EQ(CsvReader::SplitCsvLine("key,1\r"), (Fields{"key", "1", ""}));  // the "\r" becomes an empty field
    EXPECT_EQ(CsvReader::SplitCsvLine("\"a\"\"\""), (Fields{"a\"\""}));      // doubled quotes stay until the grid
    EXPECT_EQ(CsvReader::SplitCsvLine("\"a\"\""), (Fields{"a", "\""}));      // an unclosed pair gives one back
    EXPECT_EQ(CsvReader::SplitCsvLine("\"\",x"), (Fields{"\"\"", "x"}));      // an empty quoted run is plain text
    EXPECT_EQ(CsvReader::SplitCsvLine(""), Fields{});
}

TEST(CsvReader, GridKeepsMissingCellsApartFromEmptyOnes) {
    CsvReader reader;
    reader.Read("a,b,c\nd\n");
    // The grid is indexed by column first and row second, so output.size() is the width. The extra
    // column and row hold no value at all, which differs from the empty text that fills up short
    // lines.
    ASSERT_EQ(reader.output.size(), 4u);        // widest line 3, plus the column without text
    ASSERT_EQ(reader.output[0].size(), 4u);     // three lines ("" after the last break), plus the row without text
    EXPECT_EQ(reader.getTotalLine(), 2);
    EXPECT_EQ(reader.output[1][1], std::string());  // beyond line 1's fields: empty text
    EXPECT_FALSE(reader.output[3][0].has_value());  // the last column has no text
    // The last argument says whether any text will do. With true the empty cell is valid; with
    // false it has to be a number, so getInt falls back to its default of 9.
    EXPECT_TRUE(reader.checkValid(1, 1, true));
    EXPECT_FALSE(reader.checkValid(1, 1, false));  // empty is no number
    EXPECT_EQ(reader.getInt(1, 1, 9), 9);
    EXPECT_FALSE(reader.checkValid(2, 0, true));   // the final empty line is not counted
    EXPECT_FALSE(reader.checkValid(0, 3, true));
    EXPECT_FALSE(reader.checkValid(-1, 0, true));
    reader.Close();
    EXPECT_EQ(reader.getTotalLine(), 0);
    EXPECT_EQ(reader.getData(0, 0, "gone"), "gone");
}

TEST(CsvReader, TypedCells) {
    CsvReader reader;
    // The marks <CM> and <NL> put a comma and a line break into a cell without quotes.
    reader.Read("Y,N,2.5,a<CM>b<NL>c,x\n");
    EXPECT_TRUE(reader.getBool(0, 0, false));
    EXPECT_FALSE(reader.getBool(1, 0, true));
    EXPECT_FLOAT_EQ(reader.getFloat(2, 0, 0), 2.5f);
    EXPECT_EQ(reader.getData(3, 0, ""), "a,b\nc");
    // The default stands in for a missing or empty cell only. Text of the wrong form throws, and
    // 2.5 is not cut down to 2 here, unlike in the integer form of LevelSetting.
    EXPECT_THROW(reader.getInt(2, 0, 0), CsvFormatError);
    EXPECT_THROW(reader.getFloat(4, 0, 0), CsvFormatError);
}

class LevelSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("floebolt-setting-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // The path is set and the loaded flag cleared together, so that the next Get starts from
        // this test's file and not from values an earlier test left in the static members.
        LevelSetting::path = (folder_ / "setting.txt").string();
        LevelSetting::settings.clear();
        LevelSetting::isInit = false;
    }
    void TearDown() override {
        // Clears the path as well, so that later code in the same process does not reach for a
        // file in the folder removed below.
        LevelSetting::path.clear();
        LevelSetting::settings.clear();
        LevelSetting::isInit = false;
        std::filesystem::remove_all(folder_);
    }
    // Binary on writing and on reading, so the tests compare the exact \r\n bytes on every
    // platform. The temporary stream closes at the end of the statement, so the text is on disk
    // before the first Get.
    void Write(const std::string& text) { std::ofstream(LevelSetting::path, std::ios::binary) << text; }
    std::string Contents() const {
        std::ifstream file(LevelSetting::path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::filesystem::path folder_;
};

TEST_F(LevelSettingTest, ReadsValuesAndAppendsAnUnknownKeyOnce) {
    Write("gravity,9.5\r\njumps,3\r\n");
    EXPECT_FLOAT_EQ(LevelSetting::Get("gravity", 1.0f), 9.5f);
    EXPECT_EQ(LevelSetting::Get("jumps", 0), 3);
    // An unknown key returns the default, remembers it and appends it to the file. The second call
    // therefore gives 0.25 although it offers 0.75, and new lines stand in the order in which the
    // keys were first asked for.
    EXPECT_FLOAT_EQ(LevelSetting::Get("drag", 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(LevelSetting::Get("drag", 0.75f), 0.25f);  // remembered: no second line
    EXPECT_EQ(LevelSetting::Get("lives", 4), 4);
    EXPECT_EQ(Contents(), "gravity,9.5\r\njumps,3\r\ndrag,0.25\r\nlives,4\r\n");
}

TEST_F(LevelSettingTest, MissingFileIsCreatedEmpty) {
    EXPECT_EQ(LevelSetting::Get("x", 2), 2);
    EXPECT_EQ(Contents(), "x,2\r\n");
}

TEST_F(LevelSettingTest, IntFormTruncatesAndLastLineWithoutBreakStillCounts) {
    // The last line deliberately has no break. It must still be read as 7, and a break has to go
    // in before the new key, or the two would run together as "last,7new,1".
    Write("speed,2.9\r\nlast,7");
    EXPECT_EQ(LevelSetting::Get("speed", 0), 2);
    EXPECT_EQ(LevelSetting::Get("last", 0), 7);
    EXPECT_EQ(LevelSetting::Get("new", 1), 1);
    EXPECT_EQ(Contents(), "speed,2.9\r\nlast,7\r\nnew,1\r\n");  // the new key gets a line of its own
}

TEST_F(LevelSettingTest, BadLinesAreSkippedAndTheRestIsKept) {
    Write("a,oops\r\nb,2\r\nb,5\r\n");
    EXPECT_FLOAT_EQ(LevelSetting::Get("b", 0.0f), 2.0f);  // the first of a twice-written key counts
    // The unreadable line counts as if the key were absent, so the caller's default comes back and
    // nothing is thrown.
    EXPECT_FLOAT_EQ(LevelSetting::Get("a", 1.0f), 1.0f);
}
