/*
 * Holds numbered flags, keeps them in the preferences and exchanges them with the server. Changes
 * to be sent go through SetFlag with isModify, which marks the list for UploadData; values from
 * the store or the server go through MergeData. HandleData serves both the reply to DownloadData
 * and the account manager's OnFlagsUpdated event. needUploadData and changes_ together decide
 * whether an upload is still owed.
 */
#include "game/progression/flag_manager.h"

#include <charconv>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/strings/text_fields.h"
#include "game/online/account_encrypt_tool.h"
#include "game/online/account_manager.h"
#include "game/online/server_reply.h"
#include "game/online/server_request.h"
#include "game/progression/flag_list_text.h"
#include "game/progression/reward_manager.h"
#include "game/run/runner_manager.h"
#include "game/stage/stage_manager.h"

namespace {

using TarnCore::Account::AccountManager;

void LogFailure(const ServerReply& reply, std::string_view route) {
    if (reply.isTransportFailure())
        engine::Log::Warning(reply.TransportErrorText());
    else if (reply.isErrorReply())
        engine::Log::Warning(std::string(route) + " " + reply.text());
}

}  // namespace

void FlagManager::Awake() {
    LoadData();
    // The closure holds this object, so OnDestroy has to take the subscription back.
    flagsUpdated_ = AccountManager::Instance().OnFlagsUpdated.Subscribe([this](const std::string& text) { HandleData(text); });
}

void FlagManager::OnDestroy() {
    // The account manager may be gone before this object, so Peek is asked first.
    if (flagsUpdated_ && AccountManager::Peek()) AccountManager::Instance().OnFlagsUpdated.Unsubscribe(flagsUpdated_);
    flagsUpdated_ = 0;
}

int FlagManager::GetFlag(int index) const {
    for (const auto& [number, value] : flags)
        if (number == index) return value;
    // An unknown flag reads as 0, so MergeData adds a new entry only when its value is above 0.
    return 0;
}

// Stores the value as given, even a lower one, unlike MergeData.
void FlagManager::SetFlag(int index, int value, bool isModify) {
    bool found = false;
    for (auto& [number, stored] : flags) {
        if (number != index) continue;
        stored = value;
        found = true;
    }
    if (!found) flags.emplace_back(index, value);
    if (isModify) {
        needUploadData = true;
        ++changes_;
    }
    SaveData();
}

// The upload mark and the version must be read before MergeData: it saves through SetFlag, and
// would otherwise write the old members over the stored ones.
void FlagManager::LoadData() {
    const engine::Prefs& prefs = engine::PlayerPrefs();
    flags.clear();
    needUploadData = prefs.GetInt(kNeedUploadKey, 0) == 1;
    flagVersion = prefs.GetInt(kFlagVersionKey, 0);
    MergeData(prefs.GetString(kFlagsKey));
}

void FlagManager::SaveData() {
    engine::Prefs& prefs = engine::PlayerPrefs();
    prefs.SetInt(kNeedUploadKey, needUploadData ? 1 : 0);
    prefs.SetString(kFlagsKey, DataForUpload());
    prefs.SetInt(kFlagVersionKey, flagVersion);
    prefs.Save();
}

void FlagManager::Reset() {
    flags.clear();
    needUploadData = false;
    flagVersion = 0;
    SaveData();
}

void FlagManager::MergeData(std::string_view text) {
    // Only ever raises a value, and never marks the list for upload: the values came from the server or
    // from this store.
    for (const auto& [number, value] : FlagListText::Parse(text))
        if (GetFlag(number) < value) SetFlag(number, value, false);
}

std::string FlagManager::DataForUpload() const { return FlagListText::Format(flags); }

// ---- the server

void FlagManager::DownloadData(bool isForce) {
    // Everything unlocked already: a download can only repeat what the device has.
    if (!isForce && RewardManager::Peek() && RewardManager::Instance().IsAllUnlocked()) {
        engine::Log::Warning("All unlock");
        return;
    }
    const std::string& sekey = AccountManager::Instance().sekey;
    if (sekey.empty()) return;
    // -1 goes out in place of the stored version; a reply whose version line reads then replaces
    // it.
    if (isForce) flagVersion = -1;
    engine::HttpRequest request = ServerRequest::Create(AccountManager::Instance().ServerRoot(), ServerRoutes::FlagsGet,
                                                        {sekey, std::to_string(flagVersion)});
    StartRoutine(DownloadRoutine(std::move(request)));
}

engine::Routine FlagManager::DownloadRoutine(engine::HttpRequest request) {
    co_await request.Send();
    const ServerReply reply = ServerReply::Of(request);
    if (reply.isTransportFailure()) {
        LogFailure(reply, "flags/get");
        co_return;
    }
    // Error replies are left to HandleData, which knows them by their leading "-".
    HandleData(reply.text());
}

// A first line "12" and a second line "1,5;3,2" set the version to 12 and raise flag 1 to 5 and
// flag 3 to 2, unless they are higher already. A text refused here changes neither flags nor
// version.
void FlagManager::HandleData(std::string_view downloaded) {
    if (downloaded.starts_with("-")) {
        engine::Log::Warning("flags/get " + std::string(downloaded));
        return;
    }
    const std::vector<std::string_view> lines = engine::Split(downloaded, '\n');
    int version = 0;
    const std::string_view first = lines[0];
    const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), version);
    if (first.empty() || error != std::errc() || end != first.data() + first.size()) {
        engine::Log::Warning("flags/get: the version line does not read");
        return;
    }
    flagVersion = version;
    if (lines.size() > 1) MergeData(lines[1]);
    // Needed even after MergeData, which saves nothing when no value rises.
    SaveData();
    // The title offers a theme or a character that has just become usable.
    if (StageManager::Peek()) StageManager::Instance().CheckNextTheme();
    if (RunnerManager::Peek()) RunnerManager::Instance().CheckNextCharacter();
}

void FlagManager::UploadData() {
    // With nothing changed, or a list still on its way, the call does nothing.
    if (!needUploadData || uploading_) return;
    const std::string& sekey = AccountManager::Instance().sekey;
    if (sekey.empty()) return;
    const std::string data = TarnCore::Account::EncryptTool::Encode(DataForUpload(), TarnCore::Account::EncryptTool::FlagDataKey());
    engine::HttpRequest request =
        ServerRequest::Create(AccountManager::Instance().ServerRoot(), ServerRoutes::FlagsAdd, {sekey, data});
    uploading_ = true;
    // changes_ is passed as it stands now: sent at 4 and raised to 5 by a SetFlag meanwhile, it no
    // longer matches and needUploadData stays set.
    StartRoutine(UploadRoutine(std::move(request), changes_));
}

engine::Routine FlagManager::UploadRoutine(engine::HttpRequest request, int changesSent) {
    co_await request.Send();
    // Cleared before the reply is judged, so that after a failure a later UploadData can send
    // again.
    uploading_ = false;
    const ServerReply reply = ServerReply::Of(request);
    if (!reply.isPayload()) {
        LogFailure(reply, "flags/add");
        co_return;
    }
    // A flag set while the list travelled is not on the server yet: it stays marked.
    if (changes_ == changesSent) needUploadData = false;
}
