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
#include "tests/e2e/desktop_shot.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

using TarnCore::Account::AccountUI;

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

using desktop_shot::kGreenButton;
using desktop_shot::kInk;
using desktop_shot::kPanel;
using desktop_shot::Shot;

class AccountScreens : public desktop_shot::DesktopShots {
protected:
    // The game scene with the account layer on a desktop window; `open` runs at frame 30 and the
    // screenshot is taken at frame 80 (the dialogs' pop-in is long over).
    Shot Take(const std::string& name, const std::string& serverRoot, const std::function<void()>& open,
              const char* locale = "en") {
        desktop_shot::Scene scene;
        scene.dataFolder = folder_.path();
        scene.serverRoot = serverRoot;
        scene.locale = locale;
        scene.prepare = [] {
            if (!AccountUI::Peek()) TarnCore::Account::AccountDialogs::Build(engine::World::Current());
            TarnCore::Account::AccountManager::Instance().myName = "Tobble 0000042";
        };
        return desktop_shot::TakeGameScene(desktop_shot::ShotFolder("account-screens") / (name + ".png"), scene, open);
    }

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
