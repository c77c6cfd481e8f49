/*
 * Shows the build's version text, counts presses that open the developer panel, and sends the
 * panel's two server actions. AddFd and CleanDB differ only in route, key and the widgets they
 * pass; both run through the routine Send, which hides the controls, reports progress in the label
 * and brings the controls back only after a failure.
 */
#include "game/dev/cheat.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/atomic_file.h"
#include "engine/ui/text.h"
#include "game/online/account_manager.h"
#include "game/online/server_request.h"

void Cheat::Awake() {
    if (versionLabel) versionLabel->text = Version();
}

void Cheat::Trigger() {
    // The first four calls stop here with count at 1 to 4. The fifth sets it back to 0 before the
    // event fires, so the next opening again takes five.
    if (++count < kActivations) return;
    count = 0;
    OnCheatActive.Invoke();
}

std::string Cheat::Version() {
    const engine::Application& app = engine::App();
    if (!app.contentFolder().empty()) {
        const engine::FileReadResult read = engine::ReadWholeFile(app.contentFolder() / "version.txt", 4096);
        if (read.status == engine::FileReadResult::Status::Ok) {
            // Without a line break the search yields npos and the whole text is kept; "1.2\r\n"
            // gives "1.2". An empty or overlong line falls through to the application's version.
            std::string line = read.bytes.substr(0, read.bytes.find_first_of("\r\n"));
            if (!line.empty() && line.size() <= kLongestVersion) return line;
        }
    }
    return app.version();
}

void Cheater::AddFd() {
    using TarnCore::Account::AccountManager;
    AccountManager& account = AccountManager::Instance();
    StartRoutine(Send(ServerRequest::Create(account.ServerRoot(), ServerRoutes::FriendCheatAdd, {}, account.sekey),
                      buttonsb, msgb));
}

void Cheater::CleanDB() {
    using TarnCore::Account::AccountManager;
    StartRoutine(Send(ServerRequest::Create(AccountManager::Instance().ServerRoot(), ServerRoutes::PlayerCheatDelete,
                                            {}, kCreatorTag),
                      buttons, msg));
}

engine::Routine Cheater::Send(engine::HttpRequest request, engine::GameObject* controls, engine::Text* label) {
    // Hidden before the first suspension, so the same controls can't start a second request while
    // this one is under way.
    engine::SetActive(controls, false);
    if (label) label->text = kConnecting;
    co_await request.Send();
    std::string text;
    switch (request.result()) {
        case engine::HttpResult::HttpError:
            text = std::string(kServerError) + std::string(kRetry);
            break;
        case engine::HttpResult::NetworkError:
        case engine::HttpResult::InProgress:
            text = std::string(kNetworkError) + std::string(kRetry);
            break;
        case engine::HttpResult::Success:
            // Returning here skips the reactivation below, so the controls stay hidden after a
            // success.
            if (label) label->text = kSuccess;
            co_return;
    }
    if (label) label->text = text;
    engine::SetActive(controls, true);
}
