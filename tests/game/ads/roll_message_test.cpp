// The title's news ticker: its table rows, the choice that never shows a message outside its window and
// moves on to the next valid one, how far a text travels, and the ticker on the title of a real game scene.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/ads/roll_message.h"
#include "game/ads/roll_message_manager.h"
#include "game/run/game_flow_manager.h"
#include "tests/game/ads/ads_scene.h"

namespace ads_test {
namespace {

using TarnCore::Promote::ChooseNextRollMessage;
using TarnCore::Promote::RollChoice;
using TarnCore::Promote::RollMessage;
using TarnCore::Promote::RollMessageManager;

TEST(RollMessageRows, ReadEachLanguageAndTheKeepMarkAndRefuseWhatTheStripCannotShow) {
    const auto row = RollMessage::Parse(" 100 , 200 ,Hello<CM> world,你好<CM>世界, 1 ,你好世界\r");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->message.from, 100);
    EXPECT_EQ(row->message.to, 200);
    EXPECT_EQ(row->message.Text(0), "Hello, world");
    EXPECT_EQ(row->message.Text(1), "你好,世界");
    EXPECT_EQ(row->message.Text(2), "你好世界");  // the sixth field, not the fourth
    EXPECT_EQ(row->message.Text(7), "Hello, world");
    EXPECT_TRUE(row->keepShowing);
    EXPECT_FALSE(RollMessage::Parse("1,2,a,b,0,c")->keepShowing);
    EXPECT_FALSE(RollMessage::Parse("1,2,a,b,yes,c")->keepShowing);

    for (const std::string& line : {
             std::string("from,to,message,message_sc,keepShowing,message_tc"),
             std::string("1,2,a,b,0"),              // five fields
             std::string("1,2,a,b,0,c,d"),          // seven
             std::string("1,2.5,a,b,0,c"),
             std::string("1,2,a\tb,b,0,c"),         // a control character
             std::string("1,2,a,b,0,\xff"),         // not UTF-8
             std::string("1,2,a,\xe4\xbd,0,c"),     // cut in the middle of a character
             std::string("1,2,a,b,0,\xed\xa0\x80"),  // a surrogate
             std::string("1,2,") + std::string(RollMessage::kLongestText + 1, 'x') + ",b,0,c",
             std::string("1,2,") + std::string(2 * RollMessage::kLongestText + 1, '<') + ",b,0,c",
         })
        EXPECT_FALSE(RollMessage::Parse(line)) << line;
    EXPECT_TRUE(RollMessage::Parse("1,2,,,,"));  // empty texts read: the strip shows nothing for them
}

std::vector<RollMessage> Messages(std::initializer_list<std::pair<std::int64_t, std::int64_t>> windows) {
    std::vector<RollMessage> messages;
    for (const auto& [from, to] : windows) messages.push_back(RollMessage{from, to, "m", "s", "t"});
    return messages;
}

std::string Sequence(const std::vector<RollMessage>& messages, std::int64_t now, bool keepShowing, int steps) {
    std::string out;
    int index = -1;
    for (int i = 0; i < steps; ++i) {
        const RollChoice choice = ChooseNextRollMessage(messages, index, now, keepShowing);
        out += choice == RollChoice::Show ? std::to_string(index) : choice == RollChoice::Hide ? "h" : "-";
    }
    return out;
}

TEST(RollMessageChoice, NeverShowsAMessageOutsideItsWindowAndGoesOnToTheNextValidOne) {
    constexpr std::int64_t now = 1000;
    // 0 valid, 1 expired, 2 ends exactly now, 3 not yet open, 4 valid.
    const auto messages = Messages({{900, 1100}, {100, 999}, {900, 1000}, {1000, 1100}, {999, 1001}});
    EXPECT_EQ(Sequence(messages, now, false, 6), "040404");
    EXPECT_EQ(Sequence(messages, now, true, 6), "040404");

    // One valid message: shown once and the strip hides, unless it is to be repeated.
    const auto single = Messages({{100, 200}, {900, 1100}, {0, 5}});
    EXPECT_EQ(Sequence(single, now, false, 4), "1hhh");
    EXPECT_EQ(Sequence(single, now, true, 4), "1111");
    // None valid: nothing is ever shown.
    const auto none = Messages({{100, 200}, {2000, 3000}});
    EXPECT_EQ(Sequence(none, now, true, 3), "---");
    EXPECT_EQ(Sequence(none, now, false, 3).find_first_of("01"), std::string::npos);
    EXPECT_EQ(Sequence({}, now, true, 2), "--");

    // A window that closes while the ticker runs: the next valid one follows.
    auto closing = Messages({{900, 1100}, {900, 1500}});
    int index = 0;
    EXPECT_EQ(ChooseNextRollMessage(closing, index, 1200, false), RollChoice::Show);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(ChooseNextRollMessage(closing, index, 1200, true), RollChoice::Show);
    EXPECT_EQ(index, 1);
    index = 9;  // an index from a longer table starts over
    EXPECT_EQ(ChooseNextRollMessage(closing, index, 1000, false), RollChoice::Show);
    EXPECT_EQ(index, 0);
}

TEST(RollMessageChoice, ATextTravelsPastTheEndAnchorOrItsWholeLengthWhenLonger) {
    EXPECT_FLOAT_EQ(RollMessageManager::Distance(300, 0, 500), 520);  // 5.2 s at 100 units a second
    EXPECT_FLOAT_EQ(RollMessageManager::Distance(660, 0, 100), 640);
    EXPECT_FLOAT_EQ(RollMessageManager::Distance(0, 0, 0), 20);
}

std::string Row(std::int64_t from, std::int64_t to, const std::string& text, int keep = 0) {
    return std::to_string(from) + "," + std::to_string(to) + "," + text + ",简" + text + "," + std::to_string(keep) +
           ",繁" + text + "\n";
}

TEST(RollMessageManager, TheTitleTickerScrollsEachValidMessageInTurnAndHidesWhenARunStarts) {
    test_support::TempFolder folder("floebolt-roll");
    SceneSetUp setUp;
    setUp.tables = {{"RollMessage", "from,to,message,message_sc,keepShowing,message_tc\n" +
                                        Row(kNow - 10, kNow + 3600, "first") + Row(kNow - 3600, kNow - 1, "expired") +
                                        "not a row\n" + Row(kNow - 10, kNow + 3600, "second")}};
    AdsScene scene(folder.path(), setUp);
    RollMessageManager& ticker = RollMessageManager::Instance();
    ASSERT_EQ(ticker.messages.size(), 3u);
    ASSERT_NE(ticker.messageLabel, nullptr);
    std::vector<std::string> seen;
    float leftmost = 0;
    for (int tenth = 0; tenth < 400; ++tenth) {
        scene.world().clock().Freeze(kNow + tenth / 10);
        scene.Seconds(0.1);
        if (!ticker.messageRoot->activeInHierarchy()) continue;
        if (seen.empty() || seen.back() != ticker.messageLabel->text) seen.push_back(ticker.messageLabel->text);
        leftmost = std::min(leftmost, ticker.messageLabel->gameObject().transform().localPosition().x);
    }
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], "first");
    EXPECT_EQ(seen[1], "second");
    EXPECT_EQ(seen[2], "first");
    for (const std::string& text : seen) EXPECT_NE(text, "expired");
    EXPECT_LT(leftmost, -600) << "the text runs across the strip";

    GameFlowManager::Instance().StartGame();
    scene.Frames(2);
    EXPECT_FALSE(ticker.messageRoot->activeInHierarchy());
    scene.Seconds(20);
    EXPECT_FALSE(ticker.messageRoot->activeInHierarchy());
    ticker.isInTitle = true;  // back on the title: the ticker goes on
    scene.Seconds(1);
    EXPECT_TRUE(ticker.messageRoot->activeInHierarchy());
}

}  // namespace
}  // namespace ads_test
