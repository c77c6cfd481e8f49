// The delivery text and the lines of a table.
#include <gtest/gtest.h>

#include <vector>

#include "game/online/delivery_text.h"
#include "game/online/table_lines.h"

namespace {

// Checks on plain strings how a delivery is split into a version and named tables, and how the
// lines of a table are handed out. Parse gives no result unless the first line is a plain whole
// number, and Build writes the form that Parse reads back. IsSafeTableName decides separately
// which names may serve as a file name, and ForEachTableLine works on the plain text of one table.
TEST(DeliveryText, ReadsTheVersionAndEveryLineWithASemicolon) {
    const auto d = DeliveryText::Parse("7\nGeneral;AAA=\nnoise line\n\nSound;B/B-;extra\r\nRollMessage;\n");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->version, 7);
    ASSERT_EQ(d->tables.size(), 3u);
    EXPECT_EQ(d->tables[0].name, "General");
    EXPECT_EQ(d->tables[0].content, "AAA=");
    EXPECT_EQ(d->tables[1].name, "Sound");
    EXPECT_EQ(d->tables[1].content, "B/B-");  // the second ";" piece only
    EXPECT_EQ(d->tables[2].content, "");
    EXPECT_TRUE(d->reloadsGeneral);
    EXPECT_FALSE(DeliveryText::Parse("3\r\nSound;x")->reloadsGeneral);
    EXPECT_EQ(DeliveryText::Parse("3\r\nSound;x")->version, 3);
}

TEST(DeliveryText, ErrorRepliesAndMissingVersionsAreRefused) {
    for (const char* text : {"-1", "-1\nGeneral;x", "", "\nGeneral;x", "x\nGeneral;x", "1.5", "+2", " 2", "99999999999"})
        EXPECT_FALSE(DeliveryText::Parse(text)) << text;
    // A version with no lines after it is a valid delivery without tables, not an error.
    EXPECT_EQ(DeliveryText::Parse("5")->tables.size(), 0u);
}

TEST(DeliveryText, BuildIsReadBack) {
    // The second content holds "-", "/" and "=", which must come back untouched; a ";" could not,
    // as Parse ends the content there.
    const std::vector<DeliveredTable> tables = {{"General", "QUJD"}, {"Sound", "eHl6-/=="}};
    const auto d = DeliveryText::Parse(DeliveryText::Build(12, tables));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->version, 12);
    ASSERT_EQ(d->tables.size(), 2u);
    EXPECT_EQ(d->tables[1].content, "eHl6-/==");
}

TEST(DeliveryText, OnlyNamesOfOneFileInTheCacheFolderAreSafe) {
    for (const char* name : {"General", "Roll_Message-2", "a.b", "加"}) EXPECT_TRUE(DeliveryText::IsSafeTableName(name)) << name;
    for (const char* name : {"", "..", "../x", "a/b", "a\\b", "/abs", "x..", "a\tb", "a\nb"})
        EXPECT_FALSE(DeliveryText::IsSafeTableName(name)) << name;
    // The length is given because a plain C string would end at the NUL and leave the harmless
    // name "a".
    EXPECT_FALSE(DeliveryText::IsSafeTableName(std::string_view("a\0b", 3)));
}

TEST(TableLines, SkipTheHeaderEmptyLinesAndCarriageReturns) {
    struct Case {
        const char* plain;
        std::vector<std::string> lines;
    };
    // In the last case the header "h" is dropped, "a\rb" loses its carriage return and becomes
    // "ab", and "\r\r" becomes empty and is skipped, which leaves one line.
    const Case cases[] = {
        {"", {}},
        {"header only", {}},
        {"header\n", {}},
        {"h\na,1\nb,2", {"a,1", "b,2"}},
        {"h\r\na,1\r\n\r\n\nb,2\r\n", {"a,1", "b,2"}},
        {"h\na\rb\n\r\r\n", {"ab"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        const int handed = ForEachTableLine(c.plain, [&](const std::string& line) { lines.push_back(line); });
        EXPECT_EQ(lines, c.lines) << c.plain;
        EXPECT_EQ(handed, static_cast<int>(c.lines.size()));
    }
}

}  // namespace
