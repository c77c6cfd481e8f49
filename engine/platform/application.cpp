/*
 * Settles the program's folders, device identifier and launch link once at construction, then
 * answers platform requests while the game runs. Web addresses, shared texts and arriving links
 * follow one pattern: the value is stored in a member first, then passed to an optional hook or to
 * the event. A headless run with no hooks can therefore still read back what was asked for. Launch
 * links and later links share one member, so the newest accepted link replaces the earlier one.
 */
#include "engine/platform/application.h"

#include <algorithm>
#include <cctype>

#include "engine/log/log.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/deep_link.h"
#include "engine/platform/device_id.h"

namespace engine {
namespace {

// An absolute http or https address with a host, and no spaces or control characters.
bool IsWebAddress(std::string_view address) {
    if (address.empty() || address.size() > 8192) return false;
    for (char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) == 0x7F) return false;
    std::string lower(address.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t hostStart = 0;
    if (lower.rfind("http://", 0) == 0) hostStart = 7;
    else if (lower.rfind("https://", 0) == 0) hostStart = 8;
    else return false;
    return hostStart < address.size() && address[hostStart] != '/';
}

}  // namespace

Application::Application(const ApplicationConfig& config)
    : dataFolder_(config.dataFolder.empty() ? DefaultDataFolder() : config.dataFolder),
      contentFolder_(config.contentFolder.empty() ? FindContentFolder(ExecutableFolder()) : config.contentFolder),
      version_(config.version),
      reachability_(config.serverRoot) {
    if (auto error = EnsurePrivateFolder(dataFolder_)) Log::Error("Data folder unavailable: " + *error);
    // Comes after the folder is made, since the identifier is kept there. A folder error is only
    // logged and construction goes on.
    deviceId_ = LoadOrCreateDeviceId(dataFolder_);
    if (!config.launchLink.empty()) {
        if (IsGameLink(config.launchLink)) launchLink_ = config.launchLink;
        else Log::Warning("Ignoring a launch link that is not a game link");
    }
}

NetworkReachability Application::internetReachability() {
    if (reachabilityOverride_) return *reachabilityOverride_;
    return reachability_.Reachable() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                     : NetworkReachability::NotReachable;
}

void Application::SetServerRoot(std::string serverRoot) { reachability_.SetServerRoot(std::move(serverRoot)); }

bool Application::OpenURL(std::string_view address) {
    if (!IsWebAddress(address)) {
        // The address itself stays out of the log: it may carry control characters from outside.
        Log::Warning("Not opening an address that is not an http or https address");
        return false;
    }
    lastOpenedURL_ = std::string(address);
    // With no opener set, an accepted address counts as opened.
    return !urlOpener_ || urlOpener_(lastOpenedURL_);
}

void Application::DeliverDeepLink(std::string_view link) {
    if (!IsGameLink(link)) return;
    launchLink_ = std::string(link);
    // The handlers get their own copy: one of them may deliver another link while the event runs.
    const std::string arrived = launchLink_;
    OnDeepLinkActivated.Invoke(arrived);
}

void Application::ShareText(std::string_view text) {
    lastSharedText_ = std::string(text);
    if (shareHandler_) shareHandler_(lastSharedText_);
}

}  // namespace engine
