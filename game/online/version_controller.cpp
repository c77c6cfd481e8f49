/*
 * Keeps the game's remote tables current and serves them to readers. Go starts Check, which sends
 * the stored data version to the server and passes the reply to HandleData; that writes the
 * delivered tables into the cache folder and then records the new version. LoadSetting takes a
 * table from the cache, else from the built-in resources, deciphers it and hands on its lines.
 * Awake prepares the folders and empties the cache when the application version has risen.
 */
#include "game/online/version_controller.h"

#include "engine/log/log.h"
#include "engine/net/http_request.h"
#include "engine/platform/application.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folders.h"
#include "engine/prefs/prefs.h"
#include "engine/res/resource_registry.h"
#include "game/online/common_encrypt_tool.h"
#include "game/online/delivery_text.h"
#include "game/online/game_settings.h"
#include "game/online/server_reply.h"
#include "game/online/server_request.h"
#include "game/online/table_lines.h"
#include "game/online/tarn_setting.h"

namespace TarnCore::Common {
namespace {

// The size limit handed to each cache read: 1 << 20 is 1,048,576 bytes.
constexpr std::size_t kMaxTableBytes = 1 << 20;

// An empty path means there is no world or no application service. Callers must test for it,
// because appending to an empty path would give a relative one in the working directory.
std::filesystem::path DataFolder() {
    if (!engine::World::HasCurrent()) return {};
    const auto* app = engine::World::Current().FindService<engine::Application>();
    return app ? app->dataFolder() : std::filesystem::path();
}

}  // namespace

std::filesystem::path VersionController::CacheFolder() {
    const auto data = DataFolder();
    return data.empty() ? data : data / ("Ver" + std::to_string(CLIENT_VERSION));
}

std::filesystem::path VersionController::ScratchFolder() {
    const auto data = DataFolder();
    // The last "" leaves a separator at the end of the path.
    return data.empty() ? data : data / "Temp" / "";
}

std::string VersionController::BuiltInName(std::string_view key) {
    return "Ver" + std::to_string(CLIENT_VERSION) + "/" + std::string(key);
}

std::filesystem::path VersionController::getPath(std::string_view key) {
    const auto folder = CacheFolder();
    return folder.empty() ? folder : folder / (std::string(key) + ".csv");
}

std::optional<std::string> VersionController::getContent(std::string_view key) {
    // The key becomes part of a file name, so it is checked before a path is built from it.
    if (!DeliveryText::IsSafeTableName(key)) return std::nullopt;
    if (const auto path = getPath(key); !path.empty()) {
        auto read = engine::ReadWholeFile(path, kMaxTableBytes);
        // A status other than Ok falls through to the built-in copy; only Failed is logged.
        if (read.status == engine::FileReadResult::Status::Ok) return std::move(read.bytes);
        if (read.status == engine::FileReadResult::Status::Failed)
            engine::Log::Warning("Cannot read " + path.string() + ": " + read.error);
    }
    if (!engine::World::HasCurrent()) return std::nullopt;
    const auto* resources = engine::World::Current().FindService<engine::ResourceRegistry>();
    return resources ? resources->LoadText(BuiltInName(key)) : std::nullopt;
}

bool VersionController::LoadSetting(std::string_view key, const std::function<void(const std::string&)>& handle) {
    const auto content = getContent(key);
    if (!content) return false;
    // The table's name is also the additional key, so a table must be read under the name it was
    // enciphered for.
    const std::string plain = CommonEncryptTool::Decode(*content, key);
    ForEachTableLine(plain, handle);
    // True says that content was found, even if it held no data line.
    return true;
}

int VersionController::oldVersion() {
    // 0 until a delivery arrives: the built-in copies are no published version, so the first one the
    // server published ("1") is delivered too.
    const engine::Prefs* prefs = engine::FindPlayerPrefs();
    return prefs ? prefs->GetInt(kDataVersionKey, kNoDelivery) : kNoDelivery;
}

void VersionController::ClearCache() {
    const auto folder = CacheFolder();
    if (folder.empty()) return;
    std::error_code ec;
    // With the error code, a folder that can't be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code removeError;
        // is_regular_file follows links, so the second test catches links that lead nowhere or to
        // a folder; remove deletes the link, not its target. Subfolders stay.
        if (entry.is_regular_file(removeError) || entry.is_symlink(removeError)) std::filesystem::remove(entry.path(), removeError);
        if (removeError) engine::Log::Warning("Cannot delete " + entry.path().string() + ": " + removeError.message());
    }
}

void VersionController::Awake() {
    for (const auto& folder : {CacheFolder(), ScratchFolder()}) {
        if (folder.empty()) continue;
        if (auto error = engine::EnsurePrivateFolder(folder)) engine::Log::Warning("Cannot create " + folder.string() + ": " + *error);
    }
    engine::Prefs* prefs = engine::FindPlayerPrefs();
    // A missing entry counts as version 1. The new number is stored along with the clearing, so
    // the cache is emptied once per rise and not at each start.
    if (prefs && prefs->GetInt(kAppVersionKey, 1) < APP_VERSION) {
        prefs->SetInt(kAppVersionKey, APP_VERSION);
        ClearCache();
        prefs->Save();
    }
}

void VersionController::Go() { StartRoutine(Check()); }

engine::Routine VersionController::Check() {
    co_await engine::Wait(0.2);
    co_await engine::Wait(0.2);
    const int version = oldVersion();
    engine::Log::Info("Check version " + std::to_string(version) + "...");
    // Inside an editor the development root would be used; the desktop game is a device build. The
    // debug switches of the other requests are not consulted here.
    const std::string root = GameSettings::Instance().realServerRoot;
    // The version goes in as the route value, not as a parameter: version 3 gives
    // "?r=config/check&version=3".
    engine::HttpRequest request =
        ServerRequest::Create(root, ServerRoutes::ConfigCheck, {}, std::to_string(version));
    co_await request.Send();
    const ServerReply reply = ServerReply::Of(request);
    if (reply.isTransportFailure()) {
        engine::Log::Warning(reply.TransportWarning());
        // Cache and stored version stay as they were, so the tables already there remain in use.
        co_return;
    }
    HandleData(reply.text());
}

void VersionController::HandleData(std::string_view downloaded) {
    // An error reply reaches this method as plain text, so it is told apart here, before parsing.
    // The log gets at most its first 64 characters.
    if (downloaded.starts_with('-')) {
        engine::Log::Warning(std::string(downloaded.substr(0, 64)));
        return;
    }
    const auto delivery = DeliveryText::Parse(downloaded);
    if (!delivery) {
        engine::Log::Warning("Delivery without a data version: ignored");
        return;
    }
    engine::Log::Info("Get Config Version " + std::to_string(delivery->version));

    bool allWritten = true;
    for (const auto& table : delivery->tables) {
        if (!DeliveryText::IsSafeTableName(table.name)) {
            engine::Log::Warning("Skipping a delivered table with an unsafe name");
            // A skipped table does not clear allWritten, so the version is still recorded and the
            // same delivery is not asked for again because of it.
            continue;
        }
        engine::Log::Info("Save " + table.name);
        const auto path = getPath(table.name);
        // A missing data folder counts as a failed write. The mode 0600 lets only the file's owner
        // read and write it.
        const auto error = path.empty() ? std::optional<std::string>("no data folder")
                                        : engine::WriteFileAtomically(path, table.content, 0600);
        if (error) {
            engine::Log::Warning("Cannot save " + table.name + ": " + *error);
            allWritten = false;
        }
    }
    // Must follow the loop, since LoadData reads the cache file the loop has just written. It runs
    // even when another table could not be saved.
    if (delivery->reloadsGeneral) TarnSetting::Instance().LoadData();

    if (!allWritten) return;  // the version stays, so the next check delivers again
    if (engine::Prefs* prefs = engine::FindPlayerPrefs()) {
        // Recorded last: if the game ends before this point, the old version is sent next time and
        // the delivery can be repeated.
        prefs->SetInt(kDataVersionKey, delivery->version);
        prefs->Save();
    }
}

}  // namespace TarnCore::Common
