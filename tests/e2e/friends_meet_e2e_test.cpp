// Three players meet, end to end: each on the headless game with its own data folder against the real
// server. A has played best and framed a photo in the profile editor; B adds A by the code A shares; C
// points the camera at A's QR code as A's game draws it, and the scanner opens the add dialog with A's
// code; A accepts both. Each friends list and friends' board ("lb/friend-high") then ranks the players
// by their best runs, and B's row for A shows A's photo. The friends screen is also shot on the desktop
// backend against the same server: C's scanner reading the picture, and B's list with A's photo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/png_file.h"
#include "engine/image/jpeg_image.h"
#include "engine/net/http_request.h"
#include "engine/platform/cameras.h"
#include "engine/platform/gallery.h"
#include "engine/render/runtime_textures.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/raw_image.h"
#include "game/friends/friend_item.h"
#include "game/friends/profile_ui.h"
#include "game/leaderboard/full_leaderboard_ui.h"
#include "game/online/server_request.h"
#include "game/online/server_route.h"
#include "tests/backends/sdl/xvfb_display.h"
#include "tests/e2e/desktop_shot.h"
#include "tests/e2e/friend_phones.h"

namespace {

using e2e::Device;
using e2e::FriendsOnTwoPhones;
using TarnCore::Friend::FriendManager;
using TarnCore::Friend::FriendUI;

constexpr engine::Color kPhotoRed = engine::Color::Hex(0xdc1e14);
constexpr engine::Color kPhotoBlue = engine::Color::Hex(0x141edc);

struct Player {
    const char* folder;
    const char* name;
    double botSeconds;  // how long the bot's run lasts: the best scores differ
    std::string id;
    std::uint64_t best = 0;
};

// The names on a friends' board, best first, as the full board screen reads the reply.
std::vector<std::string> FriendBoard(Device& device) {
    auto& account = device.account();
    engine::HttpRequest request = ServerRequest::Create(account.ServerRoot(), ServerRoutes::LbFriendHigh, {account.sekey});
    request.Send(device.world().Get<engine::HttpClient>());
    EXPECT_TRUE(device.Until([&] { return request.isDone(); }));
    EXPECT_EQ(request.responseCode(), 200) << request.error();
    std::vector<std::string> names;
    for (const auto& row : FullLeaderboardUI::ReadBoard(request.text(), account.myName).rows) names.push_back(row.name);
    return names;
}

// The names of the rows the friends tab shows, top to bottom.
std::vector<std::string> FriendRows() {
    FriendUI& ui = FriendUI::Instance();
    ui.ShowList();
    std::vector<std::string> names;
    for (const auto* item : ui.friendItems) names.push_back(item->parent.name);
    return names;
}

// A 900 × 600 photo: red on the left half, blue on the right; the editor frames its middle square.
std::filesystem::path WritePhoto(const std::filesystem::path& file) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 900; ++x) rgba.insert(rgba.end(), {std::uint8_t(x < 450 ? 220 : 20), 30, std::uint8_t(x < 450 ? 20 : 220), 255});
    const auto jpeg = engine::EncodeJpeg(rgba, 900, 600);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    return file;
}

bool Near(const engine::PixelBuffer& pixels, int x, int y, engine::Color c, int tolerance) {
    const std::size_t i = (static_cast<std::size_t>(y) * pixels.width + x) * 4;
    const auto near = [&](int v, float f) { return std::abs(v - static_cast<int>(f * 255 + 0.5f)) <= tolerance; };
    return near(pixels.rgba[i], c.r) && near(pixels.rgba[i + 1], c.g) && near(pixels.rgba[i + 2], c.b);
}

class FriendsMeet : public FriendsOnTwoPhones {
protected:
    // One run of the bot on the player's phone: the account named, the best score uploaded.
    void PlayBest(Player& player, std::uint64_t seed) {
        Device device(folder_ / player.folder, server_.root(), true, seed);
        ASSERT_TRUE(device.StartAccount());
        device.account().ChangeName(player.name);
        ASSERT_TRUE(device.Until([&] { return device.account().myName == player.name; }));
        player.id = std::to_string(device.account().accountID);
        player.best = device.PlayRun(player.botSeconds);
        ASSERT_GT(player.best, 0u);
    }

    // The friends screen of a player on the desktop backend, talking to this test's server.
    desktop_shot::Shot Shoot(const std::string& name, const char* player, const std::function<void(FriendUI&)>& open) {
        desktop_shot::Scene scene;
        scene.dataFolder = folder_ / player;
        scene.serverRoot = server_.root();
        scene.openAt = 40;
        scene.shotAt = 110;
        // The badge counters are shared by every phone of this process; a player's own start from none.
        scene.prepare = [] { FriendManager::ResetChangeCount(); };
        return desktop_shot::TakeGameScene(desktop_shot::ShotFolder("friends-meet") / (name + ".png"), scene, [open] {
            FriendUI& ui = FriendUI::Instance();
            ui.Show();
            open(ui);
        });
    }
};

TEST_F(FriendsMeet, ACodeAndAScannedQRCodeMakeFriendsWhoAreRankedAndSeeTheirPhotos) {
    Player a{"a", "Ada", 40, {}, 0}, b{"b", "Bea", 25, {}, 0}, c{"c", "Cyd", 10, {}, 0};
    std::uint64_t seed = 11;
    for (Player* p : {&a, &b, &c}) ASSERT_NO_FATAL_FAILURE(PlayBest(*p, seed++));
    ASSERT_TRUE(a.best != b.best && b.best != c.best && a.best != c.best) << a.best << " " << b.best << " " << c.best;
    const auto byBest = [](std::vector<const Player*> players) {
        std::sort(players.begin(), players.end(), [](const Player* x, const Player* y) { return x->best > y->best; });
        std::vector<std::string> names;
        for (const Player* p : players) names.push_back(p->name);
        return names;
    };

    // A frames a photo from the gallery and uploads it, then shows the QR panel; its picture is what C's
    // camera will see.
    std::string codeA;
    const std::filesystem::path qrPicture = folder_ / "a-qr.png";
    {
        auto phone = Launch(a.folder);
        codeA = phone->account().friendCode;
        ProfileUI& profile = ProfileUI::Instance();
        phone->world().Get<engine::Gallery>().SetPresetPicture(WritePhoto(folder_ / "a-photo.jpg"));
        profile.SelectImage();
        ASSERT_TRUE(phone->Until([&] { return profile.editUI->activeInHierarchy(); }));
        profile.SaveImageAndUpload();
        Settle(*phone);
        EXPECT_EQ(phone->account().avatar, -1);

        FriendUI& ui = FriendUI::Instance();
        ui.ShowQR();
        const auto& textures = phone->world().Get<engine::RuntimeTextures>();
        ASSERT_NE(ui.qrImage->texture, 0u);
        ASSERT_EQ(textures.lastUpload().id, ui.qrImage->texture);
        ASSERT_EQ(backends::sdl::WritePng(textures.lastUpload().pixels, qrPicture), "");
    }

    // B adds A by the code.
    {
        auto phone = Launch(b.folder);
        FriendUI& ui = FriendUI::Instance();
        ui.ShowAdd(codeA);
        ui.ConfirmAdd();
        Settle(*phone);
        EXPECT_EQ(Panel(), FriendUI::kAddSuccessKey);
    }

    // C scans A's QR code: the scanner closes on it and the add dialog holds A's code; C sends it.
    {
        auto phone = Launch(c.folder);
        phone->world().Get<engine::Cameras>().SetStillPicture(qrPicture);
        FriendUI& ui = FriendUI::Instance();
        ui.ShowQRScanner();
        ASSERT_TRUE(phone->Until([&] { return ui.addUI->activeInHierarchy(); }));
        EXPECT_EQ(ui.friendCodeField->text(), codeA);
        EXPECT_FALSE(ui.scannerUI->activeInHierarchy());
        EXPECT_FALSE(ui.camTex);
        ui.ConfirmAdd();
        Settle(*phone);
        EXPECT_EQ(Panel(), FriendUI::kAddSuccessKey);
        ASSERT_EQ(FriendManager::Instance().friends.size(), 1u);
        EXPECT_EQ(FriendManager::Instance().friends[0].playerIdx, a.id);
    }

    // A accepts both requests; A's list and board rank all three.
    {
        auto phone = Launch(a.folder);
        FriendUI& ui = FriendUI::Instance();
        for (int left = 2; left > 0; --left) {
            ui.ShowRequestList();
            ASSERT_EQ(ui.friendItems.size(), static_cast<std::size_t>(left));
            ui.friendItems[0]->Pressed();
            ui.ShowAccept();
            ui.ConfirmAccept();
            Settle(*phone);
            EXPECT_EQ(Panel(), "(closed)");
        }
        EXPECT_EQ(FriendRows(), byBest({&b, &c}));
        EXPECT_EQ(FriendBoard(*phone), byBest({&a, &b, &c}));
    }

    // B and C each see A (and not each other), ranked with themselves; B's row for A wears A's photo.
    for (Player* me : {&b, &c}) {
        SCOPED_TRACE(me->name);
        auto phone = Launch(me->folder);
        EXPECT_EQ(FriendRows(), std::vector<std::string>{a.name});
        EXPECT_EQ(FriendBoard(*phone), byBest({&a, me}));
        FriendUI& ui = FriendUI::Instance();
        ASSERT_EQ(ui.friendItems.size(), 1u);
        // The photo came with the list: its download ended with the requests the screen made on opening.
        ASSERT_EQ(ui.friendItems[0]->headImage->sprite.rfind("#runtime-texture/", 0), 0u) << ui.friendItems[0]->headImage->sprite;
        const auto& textures = phone->world().Get<engine::RuntimeTextures>();
        const auto& photo = textures.lastUpload();
        ASSERT_EQ(textures.SpriteOf(photo.id).name(), ui.friendItems[0]->headImage->sprite);
        ASSERT_EQ(photo.pixels.width, ProfileUI::kUploadSide);
        const int side = photo.pixels.width;
        EXPECT_TRUE(Near(photo.pixels, side / 6, side / 2, kPhotoRed, 40));
        EXPECT_TRUE(Near(photo.pixels, side - side / 6, side / 2, kPhotoBlue, 40));
    }

    // The same two moments on the desktop backend, as the players see them.
    sdltest::XvfbDisplay display;
    display.SetUp();
    const desktop_shot::Shot scanned = Shoot("scanned-add-dialog", c.folder, [qrPicture](FriendUI& ui) {
        ui.world().Get<engine::Cameras>().SetStillPicture(qrPicture);
        ui.ShowQRScanner();
    });
    const desktop_shot::Shot photoRow = Shoot("photo-row", b.folder, [](FriendUI&) {});
    display.TearDown();
    ASSERT_TRUE(scanned.valid() && photoRow.valid());
    EXPECT_GT(scanned.Share({400, 200, 480, 40}, desktop_shot::kPanel, 20), 0.5);        // the add dialog's panel
    EXPECT_GT(scanned.Share({370, 385, 300, 50}, desktop_shot::kInk, 60), 0.04);         // a code in its field
    const engine::Rect avatar{92, 452, 56, 56};
    EXPECT_GT(photoRow.Share({avatar.x + 6, avatar.y + 14, 18, 28}, kPhotoRed, 45), 0.5);   // the photo's left half
    EXPECT_GT(photoRow.Share({avatar.x + 32, avatar.y + 14, 18, 28}, kPhotoBlue, 45), 0.5);  // and its right half
}

}  // namespace
