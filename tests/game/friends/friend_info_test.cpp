// The friend record text: the four status codes, partial records, malformed texts refused without reading
// past their end, the stored form, the shown name and the date text of the rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/game/friends/friends_world.h"

namespace friends_test {
namespace {

// The text is one field a line, in a fixed order: id, status code, name, nickname, best score,
// total score, comment, two ranks, avatar, friend code, send date. Parsing and writing back must
// give the same text, since it is also the form in which records are stored.
TEST(FriendInfo, TwelveLineTextRoundTripsForEveryStatusCode) {
    struct Case {
        int code;
        bool isFromMe;
        int status;
    };
    // One code holds two facts. 0 and 1 are requests sent from this side, 110 and 111 received
    // ones, and the last digit is the status: 0 pending, 1 accepted.
    for (const Case c : {Case{0, true, 0}, Case{1, true, 1}, Case{110, false, 0}, Case{111, false, 1}}) {
        // The best score is the largest unsigned 64-bit value, which a signed or floating-point
        // step on the way would spoil. The avatar is negative to show that its sign is kept.
        const std::string text = "p42\n" + std::to_string(c.code) +
                                 "\nAnn\nBo\n18446744073709551615\n900\nhi there\n3\n4\n-5\nAB12CD\n1799999999";
        const std::optional<FriendInfo> info = FriendInfo::Parse(7, text);
        ASSERT_TRUE(info) << c.code;
        EXPECT_EQ(info->isFromMe, c.isFromMe) << c.code;
        EXPECT_EQ(info->status, c.status) << c.code;
        // The index comes from the caller and has no line in the text.
        EXPECT_EQ(info->index, 7);
        EXPECT_EQ(info->playerIdx, "p42");
        EXPECT_EQ(info->name, "Ann");
        EXPECT_EQ(info->nickname, "Bo");
        EXPECT_EQ(info->highscore, 18446744073709551615ull);
        EXPECT_EQ(info->totalscore, 900u);
        EXPECT_EQ(info->comment, "hi there");
        EXPECT_EQ(info->highRank, 3);
        EXPECT_EQ(info->totalRank, 4);
        EXPECT_EQ(info->avatar, -5);
        EXPECT_EQ(info->fc, "AB12CD");
        EXPECT_EQ(info->senddate, 1799999999);
        EXPECT_EQ(info->ToText(), text) << c.code;
    }
}

TEST(FriendInfo, PartialRecordsKeepTheDefaultsOfWhatTheyLack) {
    // The closing line feed opens an empty seventh line, the comment, so this is the shortest
    // record that is accepted.
    const std::string seven = "p1\n111\nAnn\n\n10\n20\n";
    struct Case {
        std::string text;
        int highRank, totalRank, avatar;
        const char* fc;
        int senddate;
    };
    // Optional fields come in groups: two ranks make nine lines, avatar and code eleven, the send
    // date twelve. Lines after the twelfth are ignored.
    const Case cases[] = {
        {seven, FriendInfo::kNoRank, FriendInfo::kNoRank, 0, "", 0},
        {seven + "\n5\n6", 5, 6, 0, "", 0},
        {seven + "\n5\n6\n3\nCODE", 5, 6, 3, "CODE", 0},
        {seven + "\n5\n6\n3\nCODE\n99", 5, 6, 3, "CODE", 99},
        {seven + "\n5\n6\n3\nCODE\n99\nextra\nlines", 5, 6, 3, "CODE", 99},
    };
    for (const Case& c : cases) {
        const std::optional<FriendInfo> info = FriendInfo::Parse(0, c.text);
        ASSERT_TRUE(info) << c.text;
        EXPECT_EQ(info->comment, "");
        EXPECT_EQ(info->highRank, c.highRank) << c.text;
        EXPECT_EQ(info->totalRank, c.totalRank) << c.text;
        EXPECT_EQ(info->avatar, c.avatar) << c.text;
        EXPECT_EQ(info->fc, c.fc) << c.text;
        EXPECT_EQ(info->senddate, c.senddate) << c.text;
    }
}

// Each text breaks one rule: it stops in the middle of a group or has a number that does not fit
// its field from the first character to the last.
TEST(FriendInfo, MalformedTextsAreRefusedWhole) {
    const std::string twelve = "p1\n1\nAnn\n\n10\n20\nc\n5\n6\n3\nCODE\n99";
    const char* cases[] = {
        "",
        "p1\n1\nAnn\n\n10\n20",                            // six lines
        "p1\n1\nAnn\n\n10\n20\nc\n5",                      // eight: a rank without its pair
        "p1\n1\nAnn\n\n10\n20\nc\n5\n6\n3",                // ten: an avatar without its code
        "p1\nx\nAnn\n\n10\n20\nc",                         // status code
        "p1\n1\nAnn\n\n-10\n20\nc",                        // a negative score
        "p1\n1\nAnn\n\n10\n18446744073709551616\nc",       // a total past 64 bits
        "p1\n1\nAnn\n\n10\n20\nc\n5\n6\n3\nCODE\n1e3",     // send date
        "p1\n1\nAnn\n\n10\n20\nc\n99999999999\n6",         // a rank past 32 bits
        "p1\n1\nAnn\n\n 10\n20\nc",                        // a blank in a number
    };
    for (const char* text : cases) EXPECT_FALSE(FriendInfo::Parse(0, text)) << text;

    FriendInfo kept = *FriendInfo::Parse(3, twelve);
    // The new id stands before the bad status code, so writing fields as they are read would leave
    // p9 in the old record. Setup has to read everything before it changes anything, the index
    // included.
    EXPECT_FALSE(kept.Setup(4, "p9\nx\nBo\n\n1\n2\nc"));
    EXPECT_EQ(kept.ToText(), twelve);
    EXPECT_EQ(kept.index, 3);
}

TEST(FriendInfo, ShowNameAddsTheNicknameInBrackets) {
    FriendInfo info;
    info.name = "Ann";
    EXPECT_EQ(info.ShowName(), "Ann");
    info.nickname = "Bo";
    EXPECT_EQ(info.ShowName(), "Ann (Bo)");
}

TEST(FriendInfo, StoredRecordsReadBackAndALineFeedCannotSplitThem) {
    FriendsWorld game;
    FriendInfo info = *FriendInfo::Parse(2, Record("p5", 110, 4000));
    // Fields are separated by line feeds, so one inside the nickname would push every later field
    // down a line. It is stored as a space.
    info.nickname = "two\nlines";
    info.Save();
    EXPECT_EQ(game.prefs().GetString("Friend.Data2"), info.ToText());
    const std::optional<FriendInfo> loaded = FriendInfo::Load(2);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->nickname, "two lines");
    EXPECT_EQ(loaded->playerIdx, "p5");
    EXPECT_EQ(loaded->senddate, info.senddate);
    EXPECT_FALSE(FriendInfo::Load(3));
}

// TZ for the duration of a test.
class TimeZone {
public:
    // The zone is process-wide state. The old value is kept here and put back by the destructor,
    // so that later tests do not run in this one's zone.
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        // The C library keeps its own copy of the zone, and tzset makes it read the changed
        // variable.
        tzset();
    }
    ~TimeZone() {
        // old_ is empty when TZ was not set, and then the variable is removed again.
        if (old_.empty()) unsetenv("TZ");
        else setenv("TZ", old_.c_str(), 1);
        tzset();
    }

private:
    std::string old_;
};

TEST(FriendItem, DatesAreTheDeviceZonesDay) {
    {
        TimeZone utc("UTC0");
        EXPECT_EQ(FriendItem::TimeString(0), "1970/01/01");
        // This is 08:00 UTC on that day.
        EXPECT_EQ(FriendItem::TimeString(1'800'000'000), "2027/01/15");
    }
    // "EST5" is five hours behind UTC with no summer time, so time 0 is still 19:00 on the last
    // day of 1969.
    TimeZone west("EST5");
    EXPECT_EQ(FriendItem::TimeString(0), "1969/12/31");
}

TEST(FriendItem, ARequestExpiresOneSecondAfterItsSeventhDay) {
    FriendsWorld game;
    // 604800 is 7 * 86400. At exactly that age the request is still good; one second more and it
    // has expired.
    for (const int age : {604800, 604801}) {
        engine::GameObject& row = game.world().CreateObject("Row");
        auto& item = row.AddComponent<FriendItem>();
        item.sendLabel = &game.world().CreateObject("Send", &row).AddComponent<engine::Text>();
        item.expireLabel = &game.world().CreateObject("Expire", &row).AddComponent<engine::Text>();
        item.bgImage = &game.world().CreateObject("Back", &row).AddComponent<engine::Image>();
        // Taken before Setup, so the row that has not expired can be shown to keep its own colour.
        const engine::Color plain = item.bgImage->color;
        item.Setup(*FriendInfo::Parse(0, Record("p1", 0, 10, static_cast<int>(kNow - age))));
        // rfind with position 0 matches only at the start, so this checks the prefix and leaves
        // the date open.
        EXPECT_EQ(item.sendLabel->text.rfind("Send: ", 0), 0u);
        EXPECT_EQ(item.expireLabel->text.rfind("Expiry: ", 0), 0u);
        const bool expired = age > 604800;
        EXPECT_EQ(item.bgImage->color == item.expireColor, expired) << age;
        EXPECT_EQ(item.bgImage->color == plain, !expired) << age;
        EXPECT_EQ(item.sendLabel->color == item.expireTextColor, expired) << age;
    }
}

TEST(FriendItem, AnAcceptedFriendShowsNoDates) {
    FriendsWorld game;
    engine::GameObject& row = game.world().CreateObject("Row");
    auto& item = row.AddComponent<FriendItem>();
    item.nameLabel = &game.world().CreateObject("Name", &row).AddComponent<engine::Text>();
    item.sendLabel = &game.world().CreateObject("Send", &row).AddComponent<engine::Text>();
    // Status code 1 is an accepted friend, and the send date is 0. The label stays empty instead
    // of showing a day in 1970.
    item.Setup(*FriendInfo::Parse(0, Record("p1", 1, 10, 0, "Ann", "Bo")));
    EXPECT_EQ(item.nameLabel->text, "Ann (Bo)");
    EXPECT_EQ(item.sendLabel->text, "");
    EXPECT_EQ(item.playerID, "p1");
}

}  // namespace
}  // namespace friends_test
