// The game's settings: server roots, the cipher values shared with the server, store links and other
// addresses. Read from content/settings.json, then from override files (FLOEBOLT_CONFIG, --config FILE),
// then from a server address for this launch (FLOEBOLT_SERVER, --server URL). No secret lives in code.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/crypto/payload_cipher.h"
#include "game/common/tarn_singleton_behaviour.h"

class GameSettings : public TarnSingleton<GameSettings> {
public:
    // Keys at the top level of the settings object; the server's config uses the same names.
    static constexpr std::string_view kCipherPassphrase = "cipherPassphrase";
    static constexpr std::string_view kCipherMarker = "cipherMarker";
    static constexpr std::string_view kSaveDataKey = "saveDataKey";
    static constexpr std::string_view kFlagDataKey = "flagDataKey";
    static constexpr std::string_view kRealServerRoot = "realServerRoot";
    static constexpr std::string_view kDebugServerRoot = "debugServerRoot";
    static constexpr std::string_view kFileStoreRoot = "fileStoreRoot";
    static constexpr std::string_view kFileName = "settings.json";
    // Every key the game reads (each a text); any other key in a settings file is refused by name, but for
    // the server's own keys, which a file shared by both may hold.
    static constexpr std::array<std::string_view, 22> kKnownKeys = {
        kCipherPassphrase, kCipherMarker, kSaveDataKey, kFlagDataKey, kRealServerRoot, kDebugServerRoot,
        kFileStoreRoot, "website", "applinkIos", "applinkAndroid",
        // the ad units of the build, real and test, per platform
        "bannerIos", "bannerAndroid", "interstitialIos", "interstitialAndroid", "rewardedIos", "rewardedAndroid",
        "test_bannerIos", "test_bannerAndroid", "test_interstitialIos", "test_interstitialAndroid",
        "test_rewardedIos", "test_rewardedAndroid"};
    static constexpr std::array<std::string_view, 6> kAddressKeys = {
        kRealServerRoot, kDebugServerRoot, kFileStoreRoot, "website", "applinkIos", "applinkAndroid"};
    static constexpr std::array<std::string_view, 11> kServerKeys = {
        "host", "port", "threads", "dataDir", "tablesDir", "filesDir", "accessLog", "wordFilterFile", "mailOutbox",
        "developerRoutes", "accounts"};

    // ---- the values every launch needs (filled by Load…)
    engine::PayloadCipherKeys cipher;  // passphrase and marker
    std::string saveDataKey;           // additional key of save data (account copy)
    std::string flagDataKey;           // additional key of unlock-flag data (account copy)
    std::string realServerRoot;        // ends with "/"
    std::string debugServerRoot;       // ends with "/"
    std::string fileStoreRoot;         // ends with "/"

    // Any other setting by key (store links, web page): its text, or `def` when absent.
    std::string GetText(std::string_view key, std::string_view def = {}) const;
    bool Has(std::string_view key) const;

    // Lays a JSON object of settings over the current ones (keys not in it keep their values).
    // On error nothing changes and the reason comes back.
    std::optional<std::string> ApplyJson(std::string_view json, std::string_view origin);
    std::optional<std::string> ApplyFile(const std::filesystem::path& file);
    // An absolute http or https address with a host and no spaces or control characters.
    static bool IsWebAddress(std::string_view address);
    // Sets both server roots for this launch; a missing final "/" is added. A file store root under the old
    // real server root moves to the new one.
    void SetServer(std::string_view url);

    // The forms both sides rely on: a 16-letter-or-digit passphrase, a two-character ASCII marker, two
    // different four-letter lower-case additional keys, and roots ending in "/".
    std::optional<std::string> Validate() const;

    // Everything a launch does, in order: <contentFolder>/settings.json, the file named by FLOEBOLT_CONFIG,
    // each --config FILE, the address in FLOEBOLT_SERVER, the last --server URL; then Validate. Arguments
    // other than these two options are left to the caller. The reason comes back on error.
    std::optional<std::string> LoadForLaunch(const std::filesystem::path& contentFolder,
                                             std::span<const std::string_view> args);
    std::optional<std::string> LoadForLaunch(const std::filesystem::path& contentFolder, int argc,
                                             const char* const* argv);

    // Back to the state before any load (tests).
    void Clear();

private:
    void Refresh();  // copies the named values out of `values_`

    nlohmann::json values_ = nlohmann::json::object();
};
