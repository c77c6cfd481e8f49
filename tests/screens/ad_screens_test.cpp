// The ads and promotions as a player sees them on the desktop, with the local ad network set by a file of
// the test: the banner under the result, an interstitial that covers the screen with its countdown, and the
// rotating promotion icon on the title.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/prefs.h"
#include "tests/screens/game_shots.h"
#include "tests/support/test_pictures.h"

namespace screens {
namespace {

using engine::Color;

// The house ad of these shots: a purple that neither the sky, the snow nor the panels have.
constexpr Color kAdColour = Color::Hex(0x7a3fb5);
constexpr engine::Rect kBanner{320, 0, 640, 100};
constexpr engine::Rect kPromoteIcon{50, 240, 160, 160};

// Ads that start and load at once, so a scripted tap early in the scene finds them ready.
std::string FastAds() {
    return ScriptFile("ads.json", R"({"seed": 3, "initSeconds": 0, "loadSeconds": 0.2, "fillRate": 1,
        "videoSeconds": 15, "interstitialCloseSeconds": 5,
        "creatives": [{"title": "Tobble's Fish Shop", "line": "Fresh fish every morning", "colour": "#7a3fb5"}]})");
}

TEST(AdScreens, TheResultShowsTheBannerAtTheBottom) {
    const std::string script = ScriptFile("none.txt", "# nobody touches the screen: the first obstacle ends the run\n");
    const Shot& shot = Take({"--ads", FastAds(), "--input", script, "--after-frames", "600"});
    ASSERT_TRUE(shot.valid());
    EXPECT_GT(shot.Share(kBanner, kAdColour, 30), 0.5);                  // the banner's colour
    EXPECT_GT(shot.Count({400, 10, 540, 80}, kWhite, 60), 500);           // and its lines
    EXPECT_LT(shot.Share({0, 0, 300, 100}, kAdColour, 30), 0.01);         // standard size, centred
    EXPECT_GT(shot.Share({360, 180, 560, 360}, kPanel, 12), 0.3);         // the result above it
}

TEST(AdScreens, AnInterstitialCoversTheScreenWithItsCountdownBeforeItCanBeClosed) {
    const std::int64_t now = std::time(nullptr);
    const std::string data = DataFolder("wait-over", [now](engine::Prefs& prefs) {
        prefs.SetInt("Life", 0);
        prefs.SetInt("RecoverTime", static_cast<int>(now - 10));  // the wait is over: the refill takes an interstitial
    });
    // The heart-out panel's "take" button, once the interstitial has loaded.
    const std::string taps = ScriptFile("take.txt", "30 0 810 258 began\n32 0 810 258 ended\n");
    const Shot& shot = Take({"--data-dir", data, "--ads", FastAds(), "--input", taps, "--after-frames", "100"});
    ASSERT_TRUE(shot.valid());
    EXPECT_GT(shot.Share({0, 0, 1280, 120}, kAdColour, 30), 0.6);    // the ad's colour fills the screen
    EXPECT_GT(shot.Share({0, 600, 1280, 120}, kAdColour, 30), 0.4);
    EXPECT_GT(shot.Share({240, 170, 800, 400}, kPanel, 12), 0.5);    // its card with the house ad
    EXPECT_GT(shot.Count({300, 300, 680, 140}, kInk, 60), 1500);      // the title on it
    EXPECT_GT(shot.Count({460, 16, 360, 64}, kWhite, 40), 400);       // "Close in N s"
    EXPECT_LT(shot.Share({1158, 598, 84, 84}, kOrangeButton, 45), 0.1);  // no close control yet
}

// The promotion table and its picture stand in the data folder as a launch leaves them.
std::string PromoteData() {
    // A launch of this build before: the version check keeps the cache it finds.
    const std::filesystem::path folder = DataFolder("promote", [](engine::Prefs& prefs) { prefs.SetInt("AppVer", 2); });
    std::filesystem::create_directories(folder / "Ver3");
    std::filesystem::create_directories(folder / "Temp" / "Image");
    std::ofstream(folder / "Temp" / "Image" / "fish.jpg", std::ios::binary) << test_support::MakeJpeg(160, 160, 0xd5573a);
    const std::int64_t now = std::time(nullptr);
    const std::string table = "from,to,image,ios,android,duration\\n" + std::to_string(now - 3600) + "," +
                              std::to_string(now + 3600) +
                              ",fish.jpg,https://floebolt.example/fish,https://floebolt.example/fish,30\\n";
    const std::string command = "printf '" + table + "' | " + FLOEBOLT_TABLES_BINARY + " encode Promote > '" +
                                (folder / "Ver3" / "Promote.csv").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return folder.string();
}

TEST(AdScreens, TheTitleShowsThePromotionIcon) {
    const Shot& shot = Take({"--data-dir", PromoteData(), "--after-frames", "300"});
    const Shot& plain = Take({"--after-frames", "300"});
    ASSERT_TRUE(shot.valid() && plain.valid());
    EXPECT_GT(shot.Count(kPromoteIcon, Color::Hex(0xd5573a), 30), 6000);  // the picture's colour
    EXPECT_GT(shot.Count(kPromoteIcon, Color::Hex(0xea9b8a), 30), 3000);  // and its lighter band
    EXPECT_LT(plain.Count(kPromoteIcon, Color::Hex(0xd5573a), 30), 100);  // not there without a promotion
}

}  // namespace
}  // namespace screens
