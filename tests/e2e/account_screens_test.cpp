// The account dialogs as a player sees them: the game scene on the desktop backend (a private Xvfb display,
// SDL's software renderer), a dialog opened and confirmed as its controls do, and the window's screenshot
// read back region by region. The pictures stay in the build folder for a person to look at.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "app/tables/builtin_tables.h"
#include "backends/sdl/desktop_loop.h"
#include "backends/sdl/png_file.h"
#include "backends/sdl/sdl_desktop.h"
#include "engine/net/http_client.h"
#include "engine/net/percent_encoding.h"
#include "engine/platform/application.h"
#include "engine/platform/data_folders.h"
#include "engine/res/resource_registry.h"
#include "engine/strings/localization_service.h"
#include "engine/ui/input_field.h"
#include "game/online/account_encrypt_tool.h"
#include "game/online/account_manager.h"
#include "game/online/account_ui.h"
#include "game/online/game_settings.h"
#include "game/online/server_reply.h"
#include "game/scenes/scene_registry.h"
#include "game/scenes/screens/account_dialogs.h"
#include "game/scenes/standard_world.h"
#include "tests/backends/sdl/xvfb_display.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

using TarnCore::Account::AccountUI;

// Does `act` once, at the end of a given logic frame.
class AtFrame : public engine::WorldService {
public:
    AtFrame(engine::World& world, std::int64_t frame, std::function<void()> act)
        : world_(world), frame_(frame), act_(std::move(act)) {}
    void EndFrame() override {
        if (act_ && world_.time().frameCount >= frame_) std::exchange(act_, nullptr)();
    }

private:
    engine::World& world_;
    std::int64_t frame_;
    std::function<void()> act_;
};

// A loopback port that takes connections and never answers: a request to it stays in flight.
class SilentPort {
public:
    SilentPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 8);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { ::close(fd_); }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

struct Pixel {
    int r = 0, g = 0, b = 0;
};

class Shot {
public:
    explicit Shot(engine::PixelBuffer pixels) : pixels_(std::move(pixels)) {}
    bool valid() const { return pixels_.width > 0; }
    Pixel At(int x, int y) const {  // from the bottom left
        const std::size_t i = (static_cast<std::size_t>(pixels_.height - 1 - y) * pixels_.width + x) * 4;
        return {pixels_.rgba[i], pixels_.rgba[i + 1], pixels_.rgba[i + 2]};
    }
    // Share of the rectangle's pixels within `tolerance` of the colour.
    double Share(const engine::Rect& r, engine::Color c, int tolerance) const {
        int hits = 0, all = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x, ++all) {
                const Pixel p = At(x, y);
                const auto near = [&](int v, float f) { return std::abs(v - static_cast<int>(f * 255 + 0.5f)) <= tolerance; };
                hits += near(p.r, c.r) && near(p.g, c.g) && near(p.b, c.b);
            }
        return all ? static_cast<double>(hits) / all : 0;
    }

private:
    engine::PixelBuffer pixels_;
};

constexpr engine::Color kPanel = engine::Color::Hex(0xeaf4fc);
constexpr engine::Color kInk = engine::Color::Hex(0x1b2238);
constexpr engine::Color kGreenButton = engine::Color::Hex(0x3cc46a);

class AccountScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display_ = new sdltest::XvfbDisplay;
        display_->SetUp();
    }
    static void TearDownTestSuite() {
        display_->TearDown();
        delete display_;
    }

    // The game scene with the account layer on a desktop window; `open` runs at frame 30 and the
    // screenshot is taken at frame 80 (the dialogs' pop-in is long over).
    Shot Take(const std::string& name, const std::string& serverRoot, const std::function<void()>& open,
              const char* locale = "en") {
        backends::sdl::DesktopOptions desktopOptions;
        desktopOptions.virtualDisplay = true;
        desktopOptions.hidden = true;
        desktopOptions.screenshotFile = (ShotFolder() / (name + ".png")).string();
        desktopOptions.screenshotAfterFrames = 80;
        std::string error;
        auto desktop = backends::sdl::SdlDesktop::Open(desktopOptions, error);
        EXPECT_TRUE(desktop) << error;
        if (!desktop) return Shot({});

        StandardWorldOptions options;
        options.app.dataFolder = folder_.path();
        options.app.contentFolder = FLOEBOLT_CONTENT_DIR;
        options.app.listenForLinks = false;
        options.render = &desktop->render();
        options.audio = &desktop->audio();
        auto world = CreateStandardWorld(options);
        world->AddService<engine::HttpClient>();
        EXPECT_EQ(GameSettings::Instance().LoadForLaunch(FLOEBOLT_CONTENT_DIR, {}).value_or(""), "");
        GameSettings::Instance().SetServer(serverRoot);
        RegisterBuiltinTables(world->Get<engine::ResourceRegistry>());
        world->Get<engine::LocalizationService>().database().SelectLocale(locale);
        world->LoadSceneNow(scenes::kGame);
        if (!AccountUI::Peek()) TarnCore::Account::AccountDialogs::Build(*world);
        TarnCore::Account::AccountManager::Instance().myName = "Tobble 0000042";
        world->AddService<AtFrame>(*world, 30, open);
        EXPECT_EQ(backends::sdl::RunDesktop(*world, *desktop, desktopOptions), 0);
        world->Shutdown();
        auto pixels = backends::sdl::ReadPng(desktopOptions.screenshotFile, error);
        EXPECT_TRUE(pixels) << error;
        return Shot(pixels ? std::move(*pixels) : engine::PixelBuffer{});
    }
    static std::filesystem::path ShotFolder() {
        const auto folder = engine::ExecutableFolder() / "account-screens";  // in the build folder
        std::filesystem::create_directories(folder);
        return folder;
    }

    static inline sdltest::XvfbDisplay* display_ = nullptr;
    test_support::TempFolder folder_;
};

TEST_F(AccountScreens, TheNameDialogShowsTheNameOnALightPanelWithItsButtons) {
    const Shot shot = Take("name-dialog", "http://127.0.0.1:9/", [] { AccountUI::Instance().ShowName(0); });
    ASSERT_TRUE(shot.valid());
    EXPECT_GT(shot.Share({400, 300, 480, 40}, kPanel, 20), 0.5);          // the panel
    EXPECT_GT(shot.Share({500, 186, 280, 60}, kGreenButton, 45), 0.3);    // the OK button at its foot
    EXPECT_GT(shot.Share({380, 360, 300, 40}, kInk, 60), 0.04);           // the name, typed in the field
    EXPECT_LT(shot.At(100, 600).b, 160);                                  // the game dims behind the dialog
}

TEST_F(AccountScreens, TheConnectingPopupWaitsWithoutACloseControl) {
    SilentPort silent;
    const Shot shot = Take("connecting-popup", silent.root(), [] {
        AccountUI& ui = AccountUI::Instance();
        ui.ShowName(0);
        ui.nameField->SetText("Pete");
        ui.ConfirmName();
    });
    ASSERT_TRUE(shot.valid());
    EXPECT_GT(shot.Share({240, 420, 800, 40}, kPanel, 20), 0.5);
    EXPECT_GT(shot.Share({460, 360, 360, 60}, kInk, 60), 0.03);  // "Connecting to the server…"
    EXPECT_LT(shot.Share({510, 240, 260, 70}, kGreenButton, 45), 0.05);  // no OK while waiting
}

TEST_F(AccountScreens, AnErrorMessageNamesTheRefusedWordAndCanBeClosed) {
    test_support::ServerProcess server;
    std::ofstream(server.dataDir() / "word-filter.txt") << "darn\n";
    bool created = false;
    const Shot shot = Take("error-message", server.root(), [&] {
        auto& account = TarnCore::Account::AccountManager::Instance();
        // The account exists on the server: made through its route, as a first launch does.
        using TarnCore::Account::EncryptTool;
        const auto reply = server.Get("/?r=player/create&udid=screens&savedata=" +
                                      engine::PercentEncode(EncryptTool::Encode("3;0;0;0;0;0;0;", EncryptTool::SaveDataKey())));
        account.HandleCreateReply(ServerReply::FromText(reply.body));
        created = !account.sekey.empty();
        AccountUI& ui = AccountUI::Instance();
        ui.ShowName(0);
        ui.nameField->SetText("Darnit Pete");
        ui.ConfirmName();
    });
    ASSERT_TRUE(created);
    ASSERT_TRUE(shot.valid());
    EXPECT_GT(shot.Share({240, 420, 800, 40}, kPanel, 20), 0.5);
    EXPECT_GT(shot.Share({240, 330, 800, 90}, kInk, 60), 0.03);          // the message
    EXPECT_GT(shot.Share({510, 240, 260, 70}, kGreenButton, 45), 0.3);   // and the OK that closes it
}

// The other dialogs, kept for a person to look at: the login, the set-password verification and a reminder.
TEST_F(AccountScreens, TheLoginTheVerificationAndAReminderAreDrawnInTheSameLook) {
    const struct {
        const char* name;
        void (*open)();
    } dialogs[] = {
        {"login-dialog", [] { AccountUI::Instance().ShowLogin(0); }},
        {"set-email-dialog", [] { AccountUI::Instance().ShowPassword(0); }},
        {"name-reminder", [] { AccountUI::Instance().ShowNameRemind(); }},
    };
    for (const auto& dialog : dialogs) {
        const Shot shot = Take(dialog.name, "http://127.0.0.1:9/", dialog.open);
        ASSERT_TRUE(shot.valid()) << dialog.name;
        EXPECT_GT(shot.Share({300, 150, 680, 400}, kPanel, 20), 0.25) << dialog.name;
        EXPECT_GT(shot.Share({300, 150, 680, 400}, kGreenButton, 45), 0.02) << dialog.name;
    }
}

TEST_F(AccountScreens, ATwoLineMessageInChineseFitsThePopup) {
    const Shot shot = Take("error-message-zh-Hans", "http://127.0.0.1:9/", [] {
        AccountUI::Instance().ShowName(0);
        AccountUI::Instance().ShowError("player/name -2");
    }, "zh-Hans");
    ASSERT_TRUE(shot.valid());
    EXPECT_GT(shot.Share({240, 380, 800, 50}, kInk, 60), 0.02);  // the first line
    EXPECT_GT(shot.Share({240, 330, 800, 50}, kInk, 60), 0.02);  // and the second
}

}  // namespace
