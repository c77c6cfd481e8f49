// The game's screens as a player sees them, read back from real screenshots: the title in English and in
// Chinese, a bot run with its HUD by day and by night, a run in the second theme with the second character,
// the result's score rewards (a bar, an unlock pop-up, the progress to the next goal) and the reward list, the pause panel and the result of a run that ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/prefs/prefs.h"
#include "tests/screens/game_shots.h"

namespace screens {
namespace {

using engine::Color;
using engine::Rect;

// Where things sit on the 1280 × 720 window (from the bottom left).
constexpr Rect kTitleName{370, 430, 540, 174};
constexpr Rect kStartButton{440, 270, 400, 120};
constexpr Rect kStartText{556, 290, 250, 80};
constexpr Rect kTopRightButtons{1080, 618, 182, 84};
constexpr Rect kTopLeftButtons{18, 618, 182, 84};
constexpr Rect kScoreDigits{520, 626, 306, 76};
constexpr Rect kHero{230, 190, 140, 150};
constexpr Rect kStageBand{360, 170, 920, 300};
constexpr Rect kGround{0, 0, 1280, 180};
constexpr Rect kSkyTop{300, 560, 680, 40};
constexpr Rect kTitleNameBelowHud{370, 430, 540, 100};

const std::vector<std::string> kTitle{"--after-frames", "300"};
const std::vector<std::string> kRunStart{"--autoplay", "--after-frames", "61"};
const std::vector<std::string> kRun{"--autoplay", "--after-frames", "900"};
const std::vector<std::string> kNight{"--autoplay", "--after-frames", "1800"};

std::vector<std::string> Locale(const char* locale) { return {"--locale", locale, "--after-frames", "300"}; }

TEST(TitleScreen, ShowsTheNameTheStartButtonAndTheSwitchesOverTheTitleRun) {
    const Shot& shot = Take(kTitle);
    ASSERT_TRUE(shot.valid());
    ASSERT_EQ(shot.width(), 1280);
    ASSERT_EQ(shot.height(), 720);
    EXPECT_GT(shot.Count(kTitleName, kGold, 40), 4000);          // the golden half of the name
    EXPECT_GT(shot.Share(kStartButton, kGreenButton, 40), 0.45);  // a big green start button
    EXPECT_GT(shot.Count(kStartText, kWhite, 30), 1200);          // with its white caption
    EXPECT_GT(shot.Share(kTopRightButtons, kBlueButton, 45), 0.25);  // music and sound
    EXPECT_GT(shot.Share(kTopLeftButtons, kOrangeButton, 45), 0.25);  // statistics and web page
    EXPECT_GT(shot.Count(kHero, kHeroBack, 30) + shot.Count(kHero, kScarf, 30), 400);  // Tobble already runs
    const Rgb sky = shot.Mean(kSkyTop);
    EXPECT_GT(sky.b, sky.r + 30);  // a light blue day sky
    EXPECT_GT(sky.brightness(), 130);
}

TEST(TitleScreen, ChineseLocalesDrawTheirOwnGlyphs) {
    const Shot& english = Take(kTitle);
    const Shot& simplified = Take(Locale("zh-Hans"));
    const Shot& traditional = Take(Locale("zh-Hant"));
    ASSERT_TRUE(simplified.valid() && traditional.valid());
    for (const Shot* chinese : {&simplified, &traditional}) {
        EXPECT_GT(chinese->Count(kStartText, kWhite, 30), 800);          // the caption is drawn
        EXPECT_GT(chinese->Differing(english, kStartText, 60), 1500);    // and it is not the English one
    }
    // "开始" and "開始" share their second character only: missing-glyph boxes would look the same.
    const Rect firstCharacter{kStartText.x, kStartText.y, kStartText.width / 2 + 20, kStartText.height};
    EXPECT_GT(simplified.Differing(traditional, firstCharacter, 60), 300);
    EXPECT_GT(simplified.Share(kStartButton, kGreenButton, 40), 0.45);
}

TEST(RunScreen, TheHeroRunsOverBlocksAndPickupsUnderAHudWithTheScore) {
    const Shot& start = Take(kRunStart);
    const Shot& run = Take(kRun);
    ASSERT_TRUE(start.valid() && run.valid());
    EXPECT_NE(run.output().find("end=time"), std::string::npos) << run.output();  // the bot is still running
    EXPECT_EQ(run.output().find("score=0 "), std::string::npos) << run.output();
    // The score label shows digits, and not the nine zeros of the start.
    EXPECT_GT(run.Count(kScoreDigits, kWhite, 40), 1500);
    EXPECT_GT(run.Differing(start, kScoreDigits, 80), 300);
    EXPECT_GT(run.Count(kHero, kHeroBack, 30) + run.Count(kHero, kScarf, 30), 400);
    EXPECT_GT(run.Count(kStageBand, kFishBlue, 30) + run.Count(kStageBand, kFishTeal, 30), 150);
    EXPECT_GT(run.Mean(kGround).brightness(), 170);  // snow and ice blocks under his feet
    // No title any more (its lower half lies below the HUD), no start button in the middle.
    EXPECT_GT(Take(kTitle).Count(kTitleNameBelowHud, kGold, 40), 2000);
    EXPECT_LT(run.Count(kTitleNameBelowHud, kGold, 40), 300);
    EXPECT_LT(run.Share(kStartButton, kGreenButton, 40), 0.05);
}

TEST(RunScreen, AfterTheFirstLightSwitchTheWorldIsAtNight) {
    const Shot& day = Take(kRun);
    const Shot& night = Take(kNight);
    ASSERT_TRUE(night.valid());
    const Rgb sky = night.Mean(kSkyTop);
    EXPECT_LT(sky.brightness(), 80);  // deep navy with stars
    EXPECT_GT(sky.b, sky.r);
    EXPECT_LT(night.Mean(kGround).brightness(), day.Mean(kGround).brightness() - 25);  // the snow turns blue-grey
    EXPECT_GT(night.Count(kScoreDigits, kWhite, 40), 1500);  // the HUD keeps its colours
}

TEST(RunScreen, TheSecondThemeAndCharacterHaveTheirOwnLook) {
    // Tuftle: a plum back and a pink scarf, where Tobble has a navy back and a blue scarf.
    constexpr Color kPlumBack = Color::Hex(0x3b3552);
    constexpr Color kPinkScarf = Color::Hex(0xe8417a);
    const Shot& first = Take(kRun);
    const Shot& second = Take({"--theme", "1", "--character", "1001", "--autoplay", "--after-frames", "900"});
    ASSERT_TRUE(second.valid());
    EXPECT_NE(second.output().find("theme=1 character=1001"), std::string::npos) << second.output();
    EXPECT_GT(second.Count(kHero, kPlumBack, 24) + second.Count(kHero, kPinkScarf, 30), 300);
    EXPECT_LT(second.Count(kHero, kScarf, 30), 40);
    EXPECT_LT(first.Count(kHero, kPinkScarf, 30), 40);
    EXPECT_GT(second.Count(kStageBand, kFishBlue, 30) + second.Count(kStageBand, kFishTeal, 30), 150);  // pickups
    EXPECT_GT(second.Differing(first, {0, 180, 1280, 300}, 60), 60000);  // the harbour behind, not the ice shelf
}

TEST(PauseScreen, ThePausePanelDimsTheRunAndOffersResumeAndTheSwitches) {
    const std::string script = ScriptFile("pause.txt", "# the pause corner, two seconds into the run\n"
                                                       "180 0 1240 680 began\n182 0 1240 680 ended\n");
    const Shot& paused = Take({"--input", script, "--after-frames", "220"});
    const Shot& running = Take(kRunStart);
    ASSERT_TRUE(paused.valid());
    const Rect panel{400, 220, 480, 280};
    EXPECT_GT(paused.Share(panel, kPanel, 12), 0.3);
    EXPECT_GT(paused.Count({470, 330, 340, 110}, kGreenButton, 40), 8000);  // the resume button
    EXPECT_GT(paused.Count({520, 200, 240, 100}, kBlueButton, 45), 5000);   // music and sound
    EXPECT_LT(paused.Mean(kSkyTop).brightness(), running.Mean(kSkyTop).brightness() - 40);  // dimmed behind
}

TEST(ResultScreen, ARunThatEndsOpensTheResultWithItsScoreAndDistance) {
    const std::string script = ScriptFile("none.txt", "# nobody touches the screen: the first obstacle ends the run\n");
    const Shot& result = Take({"--input", script, "--after-frames", "520"});
    const Shot& running = Take(kRunStart);
    ASSERT_TRUE(result.valid());
    EXPECT_NE(result.output().find("end=obstacle"), std::string::npos) << result.output();
    EXPECT_GT(result.Share({360, 180, 560, 360}, kPanel, 12), 0.35);  // the light result panel
    EXPECT_GT(result.Count({380, 330, 520, 110}, kInk, 50), 2500);    // the big score digits
    EXPECT_GT(result.Count({480, 300, 320, 60}, kInk, 50), 600);      // the distance
    EXPECT_LT(result.Mean({0, 0, 1280, 120}).brightness(), running.Mean({0, 0, 1280, 120}).brightness() - 40);  // dimmed
}

TEST(HeartScreen, WithoutHeartsThePaneOpensWithTheVideoRefillAndTheCountdown) {
    const std::int64_t now = std::time(nullptr);
    const std::string data = DataFolder("no-hearts", [now](engine::Prefs& prefs) {
        prefs.SetInt("Life", 0);
        prefs.SetInt("RecoverTime", static_cast<int>(now + 45));
    });
    const Shot& shot = Take({"--data-dir", data, "--after-frames", "330"});
    ASSERT_TRUE(shot.valid());
    EXPECT_GT(shot.Share({300, 130, 680, 420}, kPanel, 12), 0.3);            // the light pane
    EXPECT_GT(shot.Share({345, 212, 250, 92}, kGreenButton, 40), 0.35);      // the video button
    EXPECT_GT(shot.Count({680, 218, 260, 80}, kInk, 60), 300);               // the countdown's digits
    EXPECT_LT(shot.Share(kStartButton, kGreenButton, 40), 0.2);               // no start button behind it
}

TEST(EquipmentScreen, ShowsThePagesTheItemsWithTheirMarksAndTheHeroDressed) {
    const std::string data = DataFolder("dressed", [](engine::Prefs& prefs) {
        // Page 0: items 0 and 1 owned and seen, item 2 owned and new; wearing item 1 (the wool hat).
        prefs.SetString("Equip.flag", "Hw==,Aw==,Qw==,Aw==,Aw==,Aw==");
        prefs.SetInt("Equip.equipped0", 1);
    });
    // The costume button of the title, tapped before the scripted run would start (frame 60).
    const std::string script = ScriptFile("equip.txt", "10 0 1212 514 began\n12 0 1212 514 ended\n");
    const Shot& shot = Take({"--data-dir", data, "--input", script, "--after-frames", "56"});
    ASSERT_TRUE(shot.valid());
    EXPECT_GT(shot.Share({500, 120, 740, 300}, kPanel, 12), 0.3);     // the page panel on the right
    EXPECT_GT(shot.Count({496, 460, 730, 70}, kBlueButton, 45), 4000);  // the six page tabs
    EXPECT_LT(shot.Share(kStartButton, kGreenButton, 40), 0.2);        // the title is hidden
    EXPECT_GT(shot.Count({0, 100, 470, 520}, Color::Hex(0xe0463c), 40), 150);  // the hero wears the red hat
}

// A data folder of its own for one launch, whose cached reward tables put the first best-score goal below the
// score of a run that nobody steers (2,700): 1,000 for the harbour, then 6,000 for Tuftle; 5,000 in total.
std::string RewardData(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(ScriptFile(name + ".txt", "")).parent_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Ver3");
    const std::pair<const char*, const char*> tables[] = {{"RewardHigh", "score,flag\\n1000,1\\n6000,1001\\n"},
                                                          {"RewardTotal", "score,flag\\n5000,1001\\n"}};
    for (const auto& [table, text] : tables) {
        const std::string command = std::string("printf '") + text + "' | " + FLOEBOLT_TABLES_BINARY + " encode " + table +
                                    " > '" + (folder / "Ver3" / (std::string(table) + ".csv")).string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    return folder.string();
}

// The taps of the result: the new-best pop-up's button, then the unlock pop-up's, then the list's button on
// the best-score strip, then the list's total tab.
std::string ResultTaps() {
    return ScriptFile("reward-taps.txt", "# nobody steers; then the result's buttons\n"
                                         "700 0 640 248 began\n702 0 640 248 ended\n"
                                         "1300 0 640 172 began\n1302 0 640 172 ended\n"
                                         "1700 0 278 80 began\n1702 0 278 80 ended\n"
                                         "1820 0 790 582 began\n1822 0 790 582 ended\n");
}

constexpr Color kBarGreen = Color::Hex(0x3cc46a);
constexpr Color kBlueTab = Color::Hex(0x3a9cf0);

TEST(ResultScreen, AReachedRewardOpensItsPopupThenTheBarsShowTheNextGoals) {
    const Shot& popup = Take({"--data-dir", RewardData("reward-popup"), "--input", ResultTaps(), "--after-frames", "1280"});
    const Shot& progress = Take({"--data-dir", RewardData("reward-progress"), "--input", ResultTaps(), "--after-frames", "1600"});
    ASSERT_TRUE(popup.valid() && progress.valid());
    // The unlock pop-up: a light panel in the middle with the harbour's picture in a golden glow.
    EXPECT_GT(popup.Share({470, 210, 340, 280}, kPanel, 14), 0.3);
    EXPECT_GT(popup.Count({520, 300, 240, 180}, kGold, 60), 400);
    EXPECT_GT(popup.Count({560, 150, 160, 50}, kGreenButton, 40), 1500);  // its OK button
    // After it, each strip's bar shows this run's part of the next goal: 2,700 of 6,000 and of 5,000.
    const int green = progress.Count({104, 46, 132, 34}, kBarGreen, 40);
    const int gold = progress.Count({1048, 46, 132, 34}, kGold, 40);
    EXPECT_GT(green, 400);
    EXPECT_LT(green, 2200) << "a part of the goal, not the whole bar";
    EXPECT_GT(gold, 400);
    EXPECT_LT(progress.Count({520, 300, 240, 180}, kGold, 60), 150) << "the pop-up is closed";
}

TEST(RewardList, BothTabsListTheirThresholdsWithStateAndProgress) {
    const Shot& best = Take({"--data-dir", RewardData("reward-list-best"), "--input", ResultTaps(), "--after-frames", "1800"});
    const Shot& total = Take({"--data-dir", RewardData("reward-list-total"), "--input", ResultTaps(), "--after-frames", "1920"});
    ASSERT_TRUE(best.valid() && total.valid());
    const Rect bestTab{360, 560, 260, 50}, totalTab{660, 560, 260, 50};
    EXPECT_GT(best.Share(bestTab, kBlueTab, 40), 0.4);
    EXPECT_GT(best.Share(totalTab, kOrangeButton, 40), 0.4);
    EXPECT_GT(total.Share(totalTab, kBlueTab, 40), 0.4);
    EXPECT_GT(total.Share(bestTab, kOrangeButton, 40), 0.4);
    // Best: the harbour unlocked (a green check, a full bar), Tuftle locked (a blue lock, a part of a bar).
    EXPECT_GT(best.Count({910, 400, 72, 72}, kGreenButton, 40), 1200);
    EXPECT_GT(best.Count({910, 296, 72, 72}, kBlueButton, 45), 1200);
    const int full = best.Count({704, 424, 186, 24}, kBarGreen, 40);
    const int part = best.Count({704, 322, 186, 24}, kBarGreen, 40);
    EXPECT_GT(full, 800);
    EXPECT_GT(part, full / 4);  // 2,700 of 6,000
    EXPECT_LT(part, full * 7 / 10);
    // Total: one row, Tuftle at 5,000, locked, with a gold bar.
    EXPECT_GT(total.Count({910, 400, 72, 72}, kBlueButton, 45), 1200);
    EXPECT_GT(total.Count({704, 424, 186, 24}, kGold, 40), 500);
    EXPECT_LT(total.Count({910, 296, 72, 72}, kBlueButton, 45), 200);
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

// The stored list of a player with three accepted friends (best scores 150, 1,500 and 9,000) and a request.
std::string FriendsData(const std::string& name) {
    return DataFolder(name, [](engine::Prefs& prefs) {
        struct Friend {
            const char* id;
            int code;
            const char* name;
            int high, total, avatar;
        };
        const Friend friends[] = {{"11", 1, "Pip", 9000, 40000, 2},
                                  {"12", 1, "Moss", 1500, 1800, 3},
                                  {"13", 1, "Kelp", 150, 900, 4},
                                  {"14", 110, "Asking", 99999, 99999, 1}};
        int i = 0;
        for (const Friend& f : friends) {
            ++i;
            prefs.SetString("Friend.Data" + std::to_string(i - 1),
                            std::string(f.id) + "\n" + std::to_string(f.code) + "\n" + f.name + "\n\n" + std::to_string(f.high) +
                                "\n" + std::to_string(f.total) + "\nhi\n" + std::to_string(i + 4) + "\n" + std::to_string(i + 8) +
                                "\n" + std::to_string(f.avatar) + "\nFC" + f.id + "\n1800000000");
        }
        prefs.SetInt("Friend.Count", i);
    });
}

TEST(FriendScreens, AFriendsBestReachedInARunPutsTheirMarkerOnTheStage) {
    const Shot& run = Take({"--data-dir", FriendsData("friends-run"), "--autoplay", "--after-frames", "330"});
    ASSERT_TRUE(run.valid());
    // The silver flag of the second best friend (the one whose best the run just passed) stands ahead of the hero.
    EXPECT_GT(run.Count({740, 340, 180, 90}, Color::Hex(0xd5dee8), 30), 2000);
}

TEST(FriendScreens, TheResultShowsTheFriendRankingOnceItsCoverOpens) {
    const std::string taps = ScriptFile("friend-taps.txt", "# nobody steers; the new best's button, the offline notice's\n"
                                                           "700 0 640 248 began\n702 0 640 248 ended\n"
                                                           "1560 0 640 270 began\n1562 0 640 270 ended\n");
    const Shot& covered = Take({"--data-dir", FriendsData("friends-covered"), "--input", taps, "--after-frames", "560"});
    const Shot& open = Take({"--data-dir", FriendsData("friends-open"), "--input", taps, "--after-frames", "1640"});
    ASSERT_TRUE(covered.valid() && open.valid());
    // Under its dark cover first, the ranking's light rows later: the player's gold row between two friends.
    const Rect strip{340, 606, 600, 110};
    const Rect myRow{520, 652, 390, 14};
    EXPECT_LT(covered.Share(strip, kPanel, 14), 0.1);
    EXPECT_GT(covered.Count(strip, kWhite, 30), 1500);  // the cover's title
    EXPECT_GT(open.Count(strip, kWhite, 20), 8000);  // the friends' light rows
    EXPECT_GT(open.Count(strip, kInk, 50), 600);  // the rows' names and scores
    EXPECT_GT(open.Share(myRow, Color::Hex(0xfff3c4), 30), 0.3);
}

}  // namespace
}  // namespace screens
