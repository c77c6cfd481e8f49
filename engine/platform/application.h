// The application as the platform sees it: its folders, version, device identifier, platform, network
// reachability, web addresses, links that open the game, the share hook and the quit request.
// Reached in game code through engine::App(), the service registered on the current world.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/world.h"
#include "engine/platform/application_config.h"
#include "engine/platform/reachability_probe.h"

namespace engine {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

enum class RuntimePlatform { LinuxDesktop, Android, IPhone };

class Application : public WorldService {
public:
    // Resolves and creates the data folder (an error is logged when it cannot be made), finds the content
    // folder and loads or makes the device identifier.
    explicit Application(const ApplicationConfig& config);

    // ---- folders and identity
    const std::filesystem::path& dataFolder() const { return dataFolder_; }        // persistent, per user
    const std::filesystem::path& contentFolder() const { return contentFolder_; }  // empty when none was found
    const std::string& version() const { return version_; }
    const std::string& deviceId() const { return deviceId_; }  // stable across runs on this data folder
    RuntimePlatform platform() const { return RuntimePlatform::LinuxDesktop; }
    bool isAndroid() const { return false; }
    bool isMobilePlatform() const { return false; }

    // ---- network
    // A real check against the server root's host and port (see ReachabilityProbe), unless overridden.
    NetworkReachability internetReachability();
    void SetServerRoot(std::string serverRoot);
    // Tests pin the answer; nullopt returns to the real check.
    void SetReachabilityOverride(std::optional<NetworkReachability> reachability) { reachabilityOverride_ = reachability; }

    // ---- web addresses
    // Opens the address with the backend's opener (the system browser). Only "http" and "https" addresses
    // are opened: addresses can come from delivered tables, and other schemes could start local programs.
    // Returns false for a refused address or when the opener fails. Without an opener (headless) the
    // address is only recorded.
    bool OpenURL(std::string_view address);
    using UrlOpener = std::function<bool(const std::string&)>;
    void SetUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }
    const std::string& lastOpenedURL() const { return lastOpenedURL_; }

    // ---- links that open the game
    // The link the game was started with, or the latest one that arrived while it runs (so a link that comes
    // before anyone listens to the event is still seen by whoever reads this later). Empty when none.
    const std::string& launchLink() const { return launchLink_; }
    // Raised, on the main thread, for every link that arrives while the game runs.
    Event<const std::string&> OnDeepLinkActivated;
    // Hands an arrived link to the game (the link listener and backends call this). Invalid links are dropped.
    void DeliverDeepLink(std::string_view link);

    // ---- sharing
    // Shares a text (on the desktop: the clipboard and a notice, done by the backend's handler); the last
    // shared text is kept for the headless game and tests.
    void ShareText(std::string_view text);
    using ShareHandler = std::function<void(const std::string&)>;
    void SetShareHandler(ShareHandler handler) { shareHandler_ = std::move(handler); }
    const std::string& lastSharedText() const { return lastSharedText_; }

    // ---- lifetime
    void Quit() { quitRequested_ = true; }  // the run loop ends after the current frame
    bool quitRequested() const { return quitRequested_; }

private:
    std::filesystem::path dataFolder_;
    std::filesystem::path contentFolder_;
    std::string version_;
    std::string deviceId_;
    ReachabilityProbe reachability_;
    std::optional<NetworkReachability> reachabilityOverride_;
    UrlOpener urlOpener_;
    std::string lastOpenedURL_;
    std::string launchLink_;
    ShareHandler shareHandler_;
    std::string lastSharedText_;
    bool quitRequested_ = false;
};

// The application of the current world (registered by the platform services).
inline Application& App() { return World::Current().Get<Application>(); }

}  // namespace engine
