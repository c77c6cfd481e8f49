// The hidden developer panel's opener and its two server actions.
//
// `Cheat` sits on the opener control (the title's version label): every fifth activation fires
// `OnCheatActive`, which the scene binds to opening the panel. `Cheater` sits on the panel: `AddFd` asks the
// server to add test friends to the current account, `CleanDB` asks it to delete its test accounts. The
// server answers both only when its developer routes are turned on; elsewhere they are refused like any
// unknown route, and the panel says so.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/net/http_request.h"
#include "engine/routine/routine.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class Cheat : public engine::Component {
public:
    static constexpr int kActivations = 5;
    static constexpr std::size_t kLongestVersion = 64;  // bytes of the version file shown

    engine::Text* versionLabel = nullptr;
    engine::Event<> OnCheatActive;  // the fifth activation: opens the panel
    int count = 0;                  // activations counted so far

    void Trigger();

    // The build's version text: the content folder's "version.txt" when it can be read (its first line,
    // within kLongestVersion), else the application's version.
    static std::string Version();

protected:
    void Awake() override;
};

class Cheater : public engine::Component {
public:
    // The clean-up route's fixed parameter: who asks, and the date the clean-up was set up.
    static constexpr std::string_view kCreatorTag = "floebolt-dev-20270101";
    static constexpr std::string_view kConnecting = "Connect to server";
    static constexpr std::string_view kServerError = "Server error";
    static constexpr std::string_view kNetworkError = "Network error";
    static constexpr std::string_view kRetry = ", retry?";
    static constexpr std::string_view kSuccess = "Success, please kill app.";

    engine::GameObject* buttons = nullptr;  // the clean-up action's controls
    engine::Text* msg = nullptr;
    engine::GameObject* buttonsb = nullptr;  // the add-friends action's controls
    engine::Text* msgb = nullptr;

    void CleanDB();
    void AddFd();

private:
    // Sends `request`; the reply is not read: any answer is a success, and the changes show after a restart.
    engine::Routine Send(engine::HttpRequest request, engine::GameObject* controls, engine::Text* label);
};
