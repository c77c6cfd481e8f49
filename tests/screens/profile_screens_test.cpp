// The profile screens as a player sees them: the title's fifth round button opens the menu with the
// avatar and the player's own friend code as a QR image a camera can read off the screen; a photo from the
// gallery opens the editor with the photo upright under the crop frame.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/image/jpeg_image.h"
#include "engine/image/qr_code.h"
#include "tests/screens/game_shots.h"

namespace screens {
namespace {

using engine::Color;
using engine::Rect;

// The title's fifth round button, tapped before the scripted run would start (frame 60).
constexpr const char* kOpenMenu = "5 0 452 660 began\n7 0 452 660 ended\n";
constexpr Rect kMenuQr{665, 255, 270, 270};
constexpr Rect kEditorStage{260, 218, 760, 360};
constexpr Rect kCropTop{495, 548, 290, 4};

TEST(ProfileScreen, TheMenuShowsTheAvatarAndAFriendCodeACameraCanRead) {
    const Shot& shot = Take({"--input", ScriptFile("profile-menu.txt", kOpenMenu), "--after-frames", "40"});
    ASSERT_TRUE(shot.valid());
    EXPECT_GT(shot.Share({300, 140, 680, 80}, kPanel, 14), 0.3);  // the light panel under the name
    EXPECT_GT(shot.Count(kMenuQr, Color::Black(), 30), 15000);  // black modules on white
    EXPECT_GT(shot.Count(kMenuQr, kWhite, 30), 15000);
    // Read off the whole screen, as another player's camera would.
    engine::LuminanceImage grey;
    engine::LuminanceOf(shot.pixels().rgba, shot.width(), shot.height(), grey);
    const std::vector<std::string> texts = engine::DecodeQrCodes(grey);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("floebolt:///?code=", 0), 0u) << texts[0];
}

TEST(ProfileScreen, APickedPhotoOpensTheEditorUprightUnderTheCropFrame) {
    // A 640 × 480 photo: red above, blue below.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) rgba.insert(rgba.end(), {std::uint8_t(y < 240 ? 230 : 20), 20, std::uint8_t(y < 240 ? 20 : 230), 255});
    const auto jpeg = engine::EncodeJpeg(rgba, 640, 480);
    const std::string photo = ScriptFile("profile-photo.jpg", "");
    std::ofstream(photo, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    // The menu's AVATAR button, then the picker's PHOTO button; the gallery answers with the photo.
    const std::string taps = std::string(kOpenMenu) + "22 0 500 164 began\n24 0 500 164 ended\n38 0 380 154 began\n40 0 380 154 ended\n";
    const Shot& shot = Take({"--gallery-picture", photo, "--input", ScriptFile("profile-editor.txt", taps), "--after-frames", "58"});
    ASSERT_TRUE(shot.valid());
    EXPECT_GT(shot.Share(kCropTop, kGold, 40), 0.8);             // the crop frame's top bar
    EXPECT_GT(shot.Count({490, 420, 300, 100}, Color::Hex(0xe61414), 40), 10000);  // red in the upper half
    EXPECT_GT(shot.Count({490, 230, 300, 100}, Color::Hex(0x1414e6), 40), 10000);  // blue in the lower half
    EXPECT_GT(shot.Share({262, 220, 60, 60}, Color::Hex(0x17204f), 20), 0.9);     // the stage beside the photo
}

}  // namespace
}  // namespace screens
