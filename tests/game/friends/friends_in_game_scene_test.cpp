// The friends in the game scene as built: the stored list loads with the scene, and its accepted friends
// add their bonus to the hearts' refills and the refill texts; the player's QR code reads back as the
// friend link, and the scanner turns a friend's code in the camera's picture into the add dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include <cstring>
#include <fstream>

#include "app/floebolt/headless_game.h"
#include "engine/image/jpeg_image.h"
#include "engine/image/qr_code.h"
#include "engine/platform/cameras.h"
#include "engine/render/runtime_textures.h"
#include "engine/ui/input_field.h"
#include "game/friends/qr_decode.h"
#include "game/online/account_manager.h"
#include "engine/ui/text.h"
#include "game/friends/friend_manager.h"
#include "game/friends/friend_ui.h"
#include "game/progression/life_manager.h"
#include "tests/game/friends/friends_world.h"

namespace friends_test {
namespace {

using TarnCore::LifeConsume::LifeManager;

TEST(FriendsInTheGameScene, StoredFriendsAddTheirBonusToTheRefills) {
    // The process id keeps test runs at the same time out of each other's folder, and removing it
    // first clears what an aborted run left.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("floebolt-friends-scene-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    HeadlessOptions options;
    options.contentFolder = FLOEBOLT_CONTENT_DIR;
    options.dataFolder = folder.string();
    {
        // Lives in its own block so that it is gone before the second game opens the same data
        // folder; only what was stored there can reach the relaunch.
        HeadlessGame game(options);
        game.Open();
        game.Step();
        ASSERT_TRUE(FriendUI::Peek());
        LifeManager& hearts = LifeManager::Instance();
        // Without friends the label shows the plain refill, the base for the bonus checked below.
        EXPECT_EQ(hearts.videoRewardLabel->text, "+" + std::to_string(hearts.recoverLifeByVideo));
        // Seven accepted friends (five count) and a pending request.
        std::string reply = "1";
        // The reply is a first line "1" followed by one record per line.
        for (int i = 0; i < 7; ++i) reply += "\n" + Record("f" + std::to_string(i), 111, 100);
        reply += "\n" + Record("p", 0, 100);
        ASSERT_TRUE(FriendManager::Instance().ProcessData(reply, true));
        // Five of the seven friends count, at 2 hearts each for a video: 5 x 2 = 10. The label
        // must follow at once, without a restart.
        EXPECT_EQ(hearts.videoRewardLabel->text, "+" + std::to_string(hearts.recoverLifeByVideo + 10));
    }
    HeadlessGame relaunched(options);
    relaunched.Open();
    relaunched.Step();
    // Seven friends and the pending request: the limit of five applies to the bonus, not to the
    // stored list.
    EXPECT_EQ(FriendManager::Instance().friends.size(), 8u);
    LifeManager& hearts = LifeManager::Instance();
    EXPECT_EQ(hearts.videoBonus, 10);
    // The refill by waiting gets 1 heart per counted friend, so 5 where the video gets 10.
    EXPECT_EQ(hearts.waitBonus, 5);
    EXPECT_EQ(hearts.videoRewardLabel->text, "+" + std::to_string(hearts.recoverLifeByVideo + 10));
    EXPECT_EQ(hearts.waitRewardLabel->text, "+" + std::to_string(hearts.recoverLifeByWait + 5));
    std::filesystem::remove_all(folder);
}

class FriendsQR : public ::testing::Test {
protected:
    FriendsQR() : folder_(std::filesystem::temp_directory_path() / ("floebolt-friends-qr-test-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        HeadlessOptions options;
        options.contentFolder = FLOEBOLT_CONTENT_DIR;
        options.dataFolder = (folder_ / "data").string();
        game_ = std::make_unique<HeadlessGame>(options);
        game_->Open();
        game_->Step();
        // Set directly on the account, so the link in the player's QR code is known without a
        // login.
        TarnCore::Account::AccountManager::Instance().friendCode = "K7QX2M9P";
    }
    ~FriendsQR() override {
        // The game goes first, so that it no longer uses its data folder when the folder is
        // deleted.
        game_.reset();
        std::filesystem::remove_all(folder_);
    }

    // A camera picture holding the QR code of `text`, as a JPEG.
    std::filesystem::path CodePicture(const std::string& text) {
        const auto code = engine::EncodeQrCode(text, 300);
        // An EXPECT, because the fatal ASSERT forms can't be used in a function that returns a
        // value.
        EXPECT_TRUE(code);
        // A light grey picture of 400 by 400, larger than the code, so the scanner has to find it
        // within a frame as in a camera picture.
        std::vector<std::uint8_t> rgba(400 * 400 * 4, 230);
        // Copies the code row by row to offset (50, 50), leaving a 50-pixel border. Row 0 starts
        // at byte (50 x 400 + 50) x 4 = 80,200; a single copy would not do, as the two images
        // differ in width.
        for (int y = 0; y < 300; ++y)
            std::memcpy(&rgba[(static_cast<std::size_t>(y + 50) * 400 + 50) * 4], &code->rgba[static_cast<std::size_t>(y) * 300 * 4], 300 * 4);
        const std::vector<std::uint8_t> jpeg = engine::EncodeJpeg(rgba, 400, 400);
        // The counter gives each picture its own file, so a second scan doesn't overwrite the
        // first one's.
        const std::filesystem::path file = folder_ / (std::to_string(++pictures_) + ".jpg");
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        return file;
    }
    void Scan(const std::string& text) {
        // The picture is set before the scanner opens, so the camera has it from the start; the 40
        // steps then leave time for decoding.
        game_->world().Get<engine::Cameras>().SetStillPicture(CodePicture(text));
        FriendUI::Instance().ShowQRScanner();
        for (int i = 0; i < 40; ++i) game_->Step();
    }
    static bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

    std::filesystem::path folder_;
    std::unique_ptr<HeadlessGame> game_;
    int pictures_ = 0;
};

TEST_F(FriendsQR, ThePlayersQRCodeReadsBackAsTheFriendLink) {
    FriendUI& ui = FriendUI::Instance();
    ui.ShowQR();
    ASSERT_NE(ui.qrImage, nullptr);
    ASSERT_NE(ui.qrImage->texture, 0u);
    EXPECT_TRUE(Shown(ui.qrUI));
    const auto& upload = game_->world().Get<engine::RuntimeTextures>().lastUpload();
    // Makes sure the upload examined is the one the QR image shows, before its pixels are decoded.
    ASSERT_EQ(upload.id, ui.qrImage->texture);
    engine::LuminanceImage luminance;
    engine::LuminanceOf(upload.pixels.rgba, upload.pixels.width, upload.pixels.height, luminance);
    EXPECT_EQ(engine::DecodeQrCodes(luminance), (std::vector<std::string>{"floebolt:///?code=K7QX2M9P"}));
    // Opened again, it is made again: the one before is released.
    const engine::TextureId first = ui.qrImage->texture;
    ui.ShowQR();
    // Each opening makes a new texture, so without this release they would pile up.
    EXPECT_FALSE(game_->world().Get<engine::RuntimeTextures>().Has(first));
}

TEST_F(FriendsQR, AScannedFriendCodeOpensTheAddDialogAndOtherCodesAreIgnored) {
    FriendUI& ui = FriendUI::Instance();
    Scan("https://floebolt.example/");
    EXPECT_TRUE(Shown(ui.scannerUI)) << "a web address is no friend's code: scanning goes on";
    EXPECT_NE(ui.camTex, nullptr);
    // Shows that the picture was really examined; otherwise the missing add dialog would prove
    // nothing.
    EXPECT_GT(ui.qrscanner->decodeAttempts(), 0);
    EXPECT_FALSE(Shown(ui.addUI));
    // The web address left the scanner running, so it is closed by hand before the next scan
    // starts with a new picture.
    ui.CloseQRScanner();
    EXPECT_EQ(ui.camTex, nullptr);

    // A friend's code ends the scan by itself: scanner and camera close, and the code without its
    // prefix is filled into the add dialog.
    Scan("floebolt:///?code=AB12CD");
    EXPECT_FALSE(Shown(ui.scannerUI));
    EXPECT_EQ(ui.camTex, nullptr) << "the camera stops";
    EXPECT_FALSE(ui.qrscanner->isActive);
    EXPECT_TRUE(Shown(ui.addUI));
    EXPECT_EQ(ui.friendCodeField->text(), "AB12CD");
}

}  // namespace
}  // namespace friends_test
