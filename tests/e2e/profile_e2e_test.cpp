// Profiles end to end: a photo framed in the editor goes to the real server as a 128 × 128 JPEG and is
// accepted; another player's game fetches it once on the avatar route, caches it as a file and shows it
// from there; built-in avatars and hidden photos never ask the server, and a photo that cannot be had
// shows the first built-in picture without caching anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/image/jpeg_image.h"
#include "engine/net/http_client.h"
#include "engine/render/media_services.h"
#include "engine/render/runtime_textures.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "game/friends/profile_ui.h"
#include "game/online/tarn_setting.h"
#include "tests/game/online/account_fixture.h"
#include "tests/support/server_process.h"

namespace {

bool Idle(AccountWorld& device) { return device.world().Get<engine::HttpClient>().inFlight() == 0; }

// The profile's pieces the upload and the avatars need, as plain objects.
ProfileUI& Profile(AccountWorld& device) {
    engine::World& world = device.world();
    world.MakeCurrent();
    if (!world.FindService<engine::RuntimeTextures>()) engine::AddMediaServices(world, nullptr, nullptr);
    auto& profile = world.CreateObject("Profile").AddComponent<ProfileUI>();
    for (int i = 0; i < 6; ++i) profile.avatarSprites.push_back("UI/Avatar/" + std::to_string(i));
    engine::GameObject& editor = world.CreateObject("Editor");
    engine::GameObject& zoom = world.CreateObject("Zoom", &editor);
    profile.editUI = &editor;
    profile.editImage = &world.CreateObject("Photo", &zoom).AddComponent<engine::RawImage>();
    profile.captureRect = &engine::RectTransform::Of(world.CreateObject("Crop", &editor));
    profile.captureRect->sizeDelta = {300, 300};
    return profile;
}

class ProfileEndToEnd : public ::testing::Test {
protected:
    ProfileEndToEnd() {
        for (AccountWorld* device : {&me_, &friend_}) {
            device->ConnectTo(server_.root());
            device->SetOnline(true);
            device->account().Restart(false, 0);
            device->world().Step();
            EXPECT_TRUE(device->StepUntil([&] { return !device->account().isCreating() && Idle(*device); }));
        }
    }
    void Finish(AccountWorld& device) {
        device.world().Step();
        EXPECT_TRUE(device.StepUntil([&] { return Idle(device); }));
        device.world().Step();
    }

    test_support::ServerProcess server_;
    AccountWorld me_;
    AccountWorld friend_;
};

TEST_F(ProfileEndToEnd, AFramedPhotoIsAcceptedAndAFriendFetchesItOnceThenReadsItsFile) {
    // A 900 × 600 photo: red on the left, blue on the right.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 900; ++x) rgba.insert(rgba.end(), {std::uint8_t(x < 450 ? 220 : 20), 30, std::uint8_t(x < 450 ? 20 : 220), 255});
    const auto jpeg = engine::EncodeJpeg(rgba, 900, 600);
    const std::filesystem::path photo = me_.dataFolder() / "picked.jpg";
    std::ofstream(photo, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));

    ProfileUI& mine = Profile(me_);
    ASSERT_TRUE(mine.EditPhoto(photo.string()));
    mine.SaveImageAndUpload();
    Finish(me_);
    EXPECT_FALSE(me_.PopupOpen()) << me_.Popup();  // "This picture cannot be used." would be a refusal
    EXPECT_EQ(me_.account().avatar, -1);
    EXPECT_TRUE(std::filesystem::exists(me_.dataFolder() / "Temp" / "me.jpg"));
    engine::Image& shown = me_.world().CreateObject("Mine").AddComponent<engine::Image>();
    mine.ApplyMyAvatar(shown);
    EXPECT_EQ(shown.sprite.rfind("#runtime-texture/", 0), 0u) << shown.sprite;

    const std::string id = std::to_string(me_.account().accountID);
    ProfileUI& theirs = Profile(friend_);
    auto& row = friend_.world().CreateObject("Row").AddComponent<engine::Image>();
    row.sprite = "UI/Avatar/3";
    theirs.ApplyAvatar(row, id, -1);
    EXPECT_EQ(theirs.downloadsStarted(), 1);
    EXPECT_EQ(row.sprite, "UI/Avatar/3");  // keeps its picture until the photo has come
    Finish(friend_);
    EXPECT_EQ(row.sprite.rfind("#runtime-texture/", 0), 0u) << row.sprite;
    const std::filesystem::path cached = friend_.dataFolder() / "Temp" / ("friend_" + id + "-1.jpg");
    ASSERT_TRUE(std::filesystem::exists(cached));
    std::ifstream in(cached, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto decoded = engine::DecodeJpeg(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, ProfileUI::kUploadSide);
    EXPECT_EQ(decoded->height, ProfileUI::kUploadSide);

    // From the file now, into a raw image too: no second request.
    auto& dialog = friend_.world().CreateObject("Dialog").AddComponent<engine::RawImage>();
    theirs.ApplyAvatar(dialog, id, -1);
    EXPECT_EQ(theirs.downloadsStarted(), 1);
    EXPECT_NE(dialog.texture, 0u);
}

TEST_F(ProfileEndToEnd, BuiltInAndHiddenPhotosAskNothingAndAMissingPhotoShowsTheFirstPicture) {
    ProfileUI& profile = Profile(friend_);
    auto& row = friend_.world().CreateObject("Row").AddComponent<engine::Image>();
    profile.ApplyAvatar(row, "123", 2);
    EXPECT_EQ(row.sprite, "UI/Avatar/2");

    TarnCore::Common::TarnSetting::Instance().settings["Hide_Friend_Photo"] = "TRUE";
    profile.ApplyAvatar(row, "123", -5);
    EXPECT_EQ(row.sprite, "UI/Avatar/0");
    EXPECT_EQ(profile.downloadsStarted(), 0);
    TarnCore::Common::TarnSetting::Instance().settings.erase("Hide_Friend_Photo");

    // Nobody with that number has a photo: the first built-in picture, nothing cached, so the next display asks again.
    row.sprite = "UI/Avatar/4";
    profile.ApplyAvatar(row, "987654", -5);
    Finish(friend_);
    EXPECT_EQ(row.sprite, "UI/Avatar/0");
    EXPECT_FALSE(std::filesystem::exists(friend_.dataFolder() / "Temp" / "friend_987654-5.jpg"));
    profile.ApplyAvatar(row, "987654", -5);
    EXPECT_EQ(profile.downloadsStarted(), 2);
    Finish(friend_);

    // A picture removed before its photo comes is left alone; the download still ends.
    auto& gone = friend_.world().CreateObject("Gone").AddComponent<engine::Image>();
    profile.ApplyAvatar(gone, "987654", -6);
    friend_.world().Destroy(gone.gameObject());
    Finish(friend_);
    EXPECT_EQ(profile.downloadsStarted(), 3);
}

}  // namespace
