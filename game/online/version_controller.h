// The version check of the remote tables: at launch it asks the server for tables newer than the cached
// data version, stores what is delivered as cache files, and hands the lines of a named table (cache file,
// else built-in copy) to whoever asks.
//
// Entry point for the logo scene: VersionController::Instance().Go(). The check needs its object to live
// until the reply (at most about 10.4 s); a check that loses its object simply ends.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/routine/routine.h"
#include "game/common/tarn_singleton_behaviour.h"

namespace TarnCore::Common {

class VersionController : public TarnSingletonBehaviour<VersionController> {
public:
    static constexpr int APP_VERSION = 2;     // builds from this one on have cleared older builds' cache
    static constexpr int CLIENT_VERSION = 3;  // in the cache folder's and the built-in copies' names
    static constexpr int SERVER_VERSION = 1;  // in the remote file store's folder name ("v1/")

    static constexpr std::string_view kDataVersionKey = "VersionController.DataVersion";
    static constexpr int kNoDelivery = 0;  // the data version before any delivery
    static constexpr std::string_view kAppVersionKey = "AppVer";

    // Starts the version check: 0.2 s, another 0.2 s, then "config/check&version=" with the stored version.
    void Go();

    // Applies a delivery text (the check's reply, or the title refresh's third block): stores each delivered
    // table as its cache file, reloads the general settings when "General" came, stores the new version.
    // An error reply or a malformed text changes nothing; so does a table that cannot be written (the
    // version then stays, so the next check delivers it again). Unsafe names are skipped.
    void HandleData(std::string_view downloaded);

    // Hands each line of table `key` (header and empty lines skipped) to `handle`; false when neither a
    // cache file nor a built-in copy exists. A table that does not decipher hands on nothing (and is true).
    static bool LoadSetting(std::string_view key, const std::function<void(const std::string&)>& handle);

    // The data version of the cached files (sent by the title refresh as "configversion").
    static int oldVersion();
    // Deletes every file in the cache folder.
    static void ClearCache();
    // The cache file of table `key`; the table's raw content from the cache, else the built-in copy.
    static std::filesystem::path getPath(std::string_view key);
    static std::optional<std::string> getContent(std::string_view key);

    static std::filesystem::path CacheFolder();    // <data folder>/Ver3
    static std::filesystem::path ScratchFolder();  // <data folder>/Temp/
    static std::string BuiltInName(std::string_view key);  // "Ver3/<key>"

protected:
    // Creates the cache and scratch folders; clears the cache once after an app-version change.
    void Awake() override;

private:
    engine::Routine Check();
};

}  // namespace TarnCore::Common
