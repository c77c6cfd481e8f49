/*
 * Keeps the player's account on the device and in step with the server: identity, session key,
 * save copy, score totals and reminder counters. LoadData fills the fields from the player prefs,
 * SaveData writes them back, and the reply handlers change them once the server has answered.
 * Restart picks between making an account and refreshing the session; a refresh that reports an
 * expired session leads back into creation with the old key. Requests run as routines that send,
 * wait and pass a ServerReply to a handler, which stores the result before it informs listeners or
 * screens. The email steps build on each other, since the password calls reuse the address and
 * code kept by the verification calls.
 */
#include "game/online/account_manager.h"

#include <charconv>
#include <limits>
#include <optional>
#include <random>

#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "engine/strings/text_fields.h"
#include "game/online/account_encrypt_tool.h"
#include "game/online/account_ui.h"
#include "game/online/game_settings.h"
#include "game/online/server_request.h"
#include "game/online/signed_run_text.h"
#include "game/online/tarn_setting.h"
#include "game/online/version_controller.h"

namespace TarnCore::Account {
namespace {

using TarnCore::Common::TarnSetting;
using TarnCore::Common::VersionController;

// Null when no world is current or the world has no application service, so each caller checks the
// result.
engine::Application* App() {
    return engine::World::HasCurrent() ? engine::World::Current().FindService<engine::Application>() : nullptr;
}

// Saves travel ciphered under the save-data key in both directions. HandleLoginReply and
// HandleTitleReply read an empty result of SavePlain as text that does not decipher, and change no
// field then.
std::string SaveCipher(std::string_view plain) { return EncryptTool::Encode(plain, EncryptTool::SaveDataKey()); }
std::string SavePlain(std::string_view ciphered) { return EncryptTool::Decode(ciphered, EncryptTool::SaveDataKey()); }

AccountUI& Screens() { return AccountUI::Instance(); }

void ShowTransportError(const ServerReply& reply) { Screens().ShowError(reply.TransportErrorText()); }

// 16 hexadecimal digits from the system's random source.
std::string NewDeviceToken() {
    // Masking with 15 keeps the low four bits of each draw, which is one index into the 16 digits;
    // a draw of 0x2B gives 11 and so 'b'.
    std::random_device random;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 16; ++i) token.push_back(kHex[random() & 15]);
    return token;
}

// Empty without an application service; the create and login requests are then still built, with
// an empty device field.
std::string DeviceId() {
    const engine::Application* app = App();
    return app ? app->deviceId() : std::string();
}

}  // namespace

// Worked out anew for each request, so a change of the debug switches applies from the next
// request on.
std::string AccountManager::ServerRoot() const {
    const GameSettings& settings = GameSettings::Instance();
    return ServerRequest::SelectRoot(settings.realServerRoot, settings.debugServerRoot, isDebugOnBuild, isDebugOnEditor);
}

// ---- life

void AccountManager::Awake() {
    // A copy that does not survive must not reach LoadData, which can write a fresh device token
    // to the prefs.
    if (!SurviveSceneLoads()) return;
    LoadData();
}

// The reminder waits and counts come from TarnSetting and are read once here. A CheckShowReminder
// call before this point works with the values the fields already had.
void AccountManager::Start() {
    const TarnSetting& remote = TarnSetting::Instance();
    remindName_FirstWait = remote.Get("remindName_FirstWait", remindName_FirstWait);
    remindName_Times = remote.Get("remindName_Times", remindName_Times);
    remindName_RepeatWait = remote.Get("remindName_RepeatWait", remindName_RepeatWait);
    remindPassword_FirstWait = remote.Get("remindPassword_FirstWait", remindPassword_FirstWait);
    remindPassword_Times = remote.Get("remindPassword_Times", remindPassword_Times);
    remindPassword_RepeatWait = remote.Get("remindPassword_RepeatWait", remindPassword_RepeatWait);
}

void AccountManager::LoadData() {
    const engine::Prefs* prefs = engine::FindPlayerPrefs();
    // Without prefs the account lives in memory only: default name and save, and a device token
    // that lasts for this run because nothing stores it.
    if (!prefs) {
        myName = defaultName;
        savedata = defaultSave;
        totalDevice = NewDeviceToken();
        return;
    }
    accountID = prefs->GetInt(kAccountIdKey, 0);
    sekey = prefs->GetString(kSekeyKey);
    myName = prefs->GetString(kMyNameKey, defaultName);
    friendCode = prefs->GetString(kFriendCodeKey);
    avatar = prefs->GetInt(kAvatarKey, 0);
    // The 64-bit totals are kept as decimal text, since the number calls used on the prefs are for
    // int and float. Text that is missing or not a whole number counts as 0.
    totalScore = engine::ParseWhole<std::uint64_t>(prefs->GetString(kTotalScoreKey, "0")).value_or(0);
    cacheTotalScore = engine::ParseWhole<std::uint64_t>(prefs->GetString(kCacheTotalScoreKey, "0")).value_or(0);
    savedata = prefs->GetString(kSavedataKey, defaultSave);
    isSetPwed = prefs->GetInt(kIsSetPwedKey, 0) == 1;
    remindName_CheckCount = prefs->GetInt(kRemindNameKey, 0);
    remindPassword_CheckCount = prefs->GetInt(kRemindPasswordKey, 0);
    cacheTotalDist = prefs->GetFloat(kCacheTotalDistKey, 0);
    totalDevice = prefs->GetString(kTotalDeviceKey);
    totalSequence = engine::ParseWhole<std::uint64_t>(prefs->GetString(kTotalSequenceKey, "0")).value_or(0);
    // First start on this device. The token is stored at once, so that later starts find the same
    // one; PendingTotalText puts it into every pending total.
    if (totalDevice.empty()) {
        totalDevice = NewDeviceToken();
        SaveData();
    }
}

// Writes the whole set of fields each time, so callers change all they need first and call this
// once. The keys and text forms must match those in LoadData, or a value is lost at the next
// start.
void AccountManager::SaveData() {
    engine::Prefs* prefs = engine::FindPlayerPrefs();
    if (!prefs) return;
    prefs->SetInt(kAccountIdKey, accountID);
    prefs->SetString(kSekeyKey, sekey);
    prefs->SetString(kMyNameKey, myName);
    prefs->SetString(kFriendCodeKey, friendCode);
    prefs->SetInt(kAvatarKey, avatar);
    prefs->SetString(kTotalScoreKey, std::to_string(totalScore));
    prefs->SetString(kCacheTotalScoreKey, std::to_string(cacheTotalScore));
    prefs->SetString(kSavedataKey, savedata);
    prefs->SetInt(kIsSetPwedKey, isSetPwed ? 1 : 0);
    prefs->SetInt(kRemindNameKey, remindName_CheckCount);
    prefs->SetInt(kRemindPasswordKey, remindPassword_CheckCount);
    prefs->SetFloat(kCacheTotalDistKey, cacheTotalDist);
    prefs->SetString(kTotalDeviceKey, totalDevice);
    prefs->SetString(kTotalSequenceKey, std::to_string(totalSequence));
    prefs->Save();
}

// ---- start of a scene

void AccountManager::Restart(bool showConnecting, int flagVersion) {
    // The default name marks a device without an account, so HandleCreateReply and
    // HandleLoginReply must replace it. A device with a name but no session key sends nothing
    // here.
    if (myName == defaultName) {
        StartCreation();
    } else if (!sekey.empty()) {
        if (showConnecting) Screens().ShowConnecting();  // the statistics panel waits for the refresh
        StartRoutine(TitleRoutine(showConnecting, flagVersion));
    }
}

// Retries only a creation that has not succeeded yet; unlike Restart it does not refresh an
// existing session.
void AccountManager::RecheckForNetworkIssue() {
    if (myName == defaultName) StartCreation();
}

void AccountManager::StartCreation(std::string expiredKey) {
    // A world without a network (the replay program's) has no server to make the account on: it asks none.
    if (isCreating_ || !world().FindService<engine::HttpClient>()) return;
    // Set before the routine starts, so a second call while the request travels, for example from
    // RecheckForNetworkIssue, does not ask for a second account.
    isCreating_ = true;
    StartRoutine(CreateRoutine(std::move(expiredKey)));
}

engine::Routine AccountManager::CreateRoutine(std::string expiredKey) {
    // The third field is empty for a new device and holds the old session key when an expired
    // account is asked back. The routine keeps its own copy of the key to compare with when the
    // reply arrives.
    engine::HttpRequest request = ServerRequest::Create(ServerRoot(), ServerRoutes::PlayerCreate,
                                                        {DeviceId(), SaveCipher(defaultSave), expiredKey});
    co_await request.Send();
    // Cleared before the reply is judged, so that a failed or refused creation can be tried again
    // as well.
    isCreating_ = false;
    HandleCreateReply(ServerReply::Of(request), expiredKey);
}

void AccountManager::HandleCreateReply(const ServerReply& reply, std::string_view expiredKey) {
    if (reply.isTransportFailure()) {
        engine::Log::Warning(reply.TransportWarning());
        return;
    }
    if (reply.isErrorReply()) return;  // "-1": no account this time; the next start tries again
    const auto fields = reply.Fields();
    // The reply holds id, name, session key and friend code. With any other number of fields the
    // id stays empty, and the test below then stops before it reads fields that may not exist. The
    // friend code alone may be empty.
    const auto id = fields.size() == 4 ? engine::ParseWhole<int>(fields[0]) : std::nullopt;
    if (!id || fields[1].empty() || fields[2].empty()) {
        engine::Log::Warning("player/create: an unreadable reply");
        return;
    }
    if (!expiredKey.empty()) {
        if (expiredKey != sekey) return;  // a login while the request travelled: the device has moved on
        if (*id == accountID) {
            // The same account back with a new session: nothing of the device's progress changes.
            myName = std::string(fields[1]);
            sekey = std::string(fields[2]);
            friendCode = std::string(fields[3]);
            SaveData();
            engine::Log::Info("player/create: the account is back after its session expired");
            return;
        }
        // The server answered with a different account, so the old one is cleared first, while its
        // fields are still there for the listeners. The new identity is written after that, or it
        // would be wiped again.
        ForgetExpiredAccount();
    }
    accountID = *id;
    myName = std::string(fields[1]);
    sekey = std::string(fields[2]);
    friendCode = std::string(fields[3]);
    // The create request already carried the default save, so device and server hold the same one
    // and nothing is pending.
    isSaved = true;
    savedata = defaultSave;
    SaveData();
    // A copy: a listener may upload a save, which replaces `savedata` before the next listener reads it.
    const std::string created = savedata;
    OnLoginSuccess.Invoke(created);
}

// ---- login

void AccountManager::Login(std::string name, std::string password) {
    // The dialogs never pass an empty password; nothing is sent and no popup opens for one.
    if (password.empty()) return;
    Screens().ShowConnecting();
    StartRoutine(LoginRoutine(std::move(name), std::move(password)));
}

engine::Routine AccountManager::LoginRoutine(std::string name, std::string password) {
    engine::HttpRequest request =
        ServerRequest::Create(ServerRoot(), ServerRoutes::PlayerLogin, {name, password, DeviceId()});
    co_await request.Send();
    HandleLoginReply(ServerReply::Of(request));
}

void AccountManager::HandleLoginReply(const ServerReply& reply) {
    if (reply.isTransportFailure()) {
        OnLoginFail.Invoke(reply.engineError());
        ShowTransportError(reply);
        return;
    }
    // A whole number is an error code, whatever its sign.
    if (engine::ParseWhole<int>(reply.text())) {
        // The listeners get the bare code, while the screen gets it behind the route name: a reply
        // of -3 is shown as "player/login -3".
        OnLoginFail.Invoke(reply.text());
        Screens().ShowError("player/login " + reply.text());
        return;
    }
    const auto lines = reply.Lines();
    // The five lines are id, session key, friend code, ciphered save and name. All of them are
    // checked before the first field changes, so a bad reply leaves the present account whole.
    const auto id = lines.size() == 5 ? engine::ParseWhole<int>(lines[0]) : std::nullopt;
    // A save that does not decipher counts as a corrupt reply: a login must not wipe the device for nothing.
    const std::string save = id ? SavePlain(lines[3]) : std::string();
    if (!id || lines[1].empty() || save.empty()) {
        OnLoginFail.Invoke("DataCorrupt");
        Screens().ShowError("player/login -999");
        return;
    }
    accountID = *id;
    sekey = std::string(lines[1]);
    friendCode = std::string(lines[2]);
    myName = std::string(lines[4]);
    // MergeTotalScore only ever raises the total, so a larger total left from the previous account
    // would hide the one of the account just loaded.
    totalScore = 0;
    savedata = save;
    // An account that can be logged into has a name and a password already, so neither reminder
    // applies.
    remindName_CheckCount = kNeverRemind;
    remindPassword_CheckCount = kNeverRemind;
    isSaved = true;
    isSetPwed = true;
    SaveData();
    const std::string loaded = savedata;
    OnLoginSuccess.Invoke(loaded);
    Screens().ConfirmLoginSuccess();
}

// ---- the session refresh

engine::Routine AccountManager::TitleRoutine(bool showConnecting, int flagVersion) {
    engine::HttpRequest request = ServerRequest::Create(
        ServerRoot(), ServerRoutes::PlayerTitle,
        {sekey, std::to_string(avatarVersion), std::to_string(flagVersion), std::to_string(VersionController::oldVersion())});
    co_await request.Send();
    HandleTitleReply(ServerReply::Of(request), showConnecting);
}

void AccountManager::HandleTitleReply(const ServerReply& reply, bool showConnecting) {
    if (reply.isTransportFailure()) {
        engine::Log::Warning(reply.TransportWarning());
        if (showConnecting) ShowTransportError(reply);
        return;
    }
    // The reply is deciphered here as a whole, which is why HandleReloginData is called with
    // isEncrypt false below.
    const std::string plain = SavePlain(reply.text());
    if (plain.empty()) {
        engine::Log::Warning("player/title: a reply that does not decipher");
        if (showConnecting) Screens().ShowError(ServerReply::kHttpErrorText);  // the popup must not stay open
        return;
    }
    // Up to three blocks parted by carriage returns: account data, unlock flags, version data. A
    // reply with one '\r' updates data and flags and leaves the version controller alone. The
    // later blocks are handled even when the first is "-1".
    const auto blocks = engine::Split(plain, '\r');
    HandleReloginData(std::string(blocks[0]), false, showConnecting);
    if (blocks.size() > 1) OnFlagsUpdated.Invoke(std::string(blocks[1]));
    if (blocks.size() > 2) VersionController::Instance().HandleData(blocks[2]);
}

void AccountManager::HandleReloginData(std::string data, bool isEncrypt, bool showConnecting) {
    // The popup closes before any of the returns below, so it does not stay open for an expired
    // session or when nobody listens.
    if (showConnecting && Screens().connectUI) Screens().connectUI->SetActive(false);
    if (data == "-1") {
        // The device asks for its account back with the expired key; the account's fields stay until the
        // server answers (a failed request asks again at the next start).
        StartCreation(sekey);
        return;
    }
    // With no listener there is nobody to take the data, so deciphering is skipped as well.
    if (OnDataUpdated.size() == 0) return;
    if (isEncrypt) data = SavePlain(data);
    OnDataUpdated.Invoke(data);
}

void AccountManager::ForgetExpiredAccount() {
    // Listeners forget what belonged to the old account while its fields are still readable; the device's
    // progress and its pending total stay, and go to the new account.
    OnSessionExpire.Invoke(std::string());
    totalScore = 0;
    // The counters start again from zero, so the new account gets its reminders after the usual
    // first wait.
    remindName_CheckCount = 0;
    remindPassword_CheckCount = 0;
    isSetPwed = false;
    accountID = 0;
    sekey.clear();
    myName = defaultName;
    friendCode.clear();
    SaveData();
}

// ---- the account total

void AccountManager::AddScore(std::uint64_t score, bool isLogin, float distance) {
    // Three tallies move here. Say 500 points are added, sent, and then 300 more: totalScore and
    // totalSequence have both grown by 800, while cacheTotalScore holds just the 300 not yet sent.
    // With isLogin set, the score joins the total, the pending part is dropped and the sequence
    // stays.
    totalScore += score;
    if (isLogin) {
        cacheTotalScore = 0;
        cacheTotalDist = 0;
    } else {
        cacheTotalScore += score;
        cacheTotalDist += distance;
        totalSequence += score;
    }
    SaveData();
}

// To be called once the pending total has been delivered. The sequence is left as it is, so it
// keeps growing across uploads while the pending amounts return to zero.
void AccountManager::TotalSent() {
    cacheTotalScore = 0;
    cacheTotalDist = 0;
    SaveData();
}

// Only reads the fields, so it can be built again for a retry; the pending amounts stay until
// TotalSent clears them.
std::string AccountManager::PendingTotalText(int theme, int character) const {
    return BuildTotalText(theme, character, cacheTotalScore, accountID, totalDevice, totalSequence, cacheTotalDist);
}

void AccountManager::MergeTotalScore(std::uint64_t score) {
    // The larger value wins: with 900 on the device, a merge of 700 changes nothing and a merge of
    // 1200 sets 1200. Equal values cause no write.
    if (score <= totalScore) return;
    totalScore = score;
    SaveData();
}

// ---- the save copy

void AccountManager::UploadSave(std::string data) {
    // Marked unsaved until the server accepts it, so the overload without arguments can send it
    // again after a failure.
    isSaved = false;
    savedata = std::move(data);
    // Passes the field, because the parameter has been moved from. The routine gets its own copy,
    // which a later change of savedata does not touch.
    StartRoutine(SaveRoutine(savedata));
}

void AccountManager::UploadSave() {
    if (!isSaved) StartRoutine(SaveRoutine(savedata));
}

engine::Routine AccountManager::SaveRoutine(std::string data) {
    engine::HttpRequest request = ServerRequest::Create(ServerRoot(), ServerRoutes::PlayerSave, {sekey, SaveCipher(data)});
    co_await request.Send();
    HandleSaveReply(ServerReply::Of(request));
}

void AccountManager::HandleSaveReply(const ServerReply& reply) {
    if (reply.isTransportFailure()) {
        engine::Log::Warning(reply.TransportWarning());
        return;
    }
    if (reply.isErrorReply()) return;  // refused: the save stays pending
    // The server takes no scores from a save: the pending total waits for the next result upload.
    isSaved = true;
    SaveData();
}

// ---- the screens' operations

engine::Routine AccountManager::ScreenRequest(engine::HttpRequest request, std::string errorPrefix,
                                              std::function<void(const ServerReply&)> onPayload) {
    // The common path of the dialogs' text requests: a transport failure shows its own error, an
    // error reply shows the key made from the prefix, and only what remains reaches onPayload. The
    // request is held by value so that it lives as long as the wait.
    co_await request.Send();
    const ServerReply reply = ServerReply::Of(request);
    if (reply.isTransportFailure()) {
        ShowTransportError(reply);
    } else if (reply.isErrorReply()) {
        engine::Log::Warning(errorPrefix + reply.text());
        Screens().ShowError(reply.ErrorKey(errorPrefix));
    } else {
        onPayload(reply);
    }
}

void AccountManager::ChangeName(std::string name) {
    Screens().ShowConnecting();
    auto request = ServerRequest::Create(ServerRoot(), ServerRoutes::PlayerName, {name, sekey});
    // The name is captured by copy because the reply comes after ChangeName has returned. The
    // stored name changes only on acceptance.
    StartRoutine(ScreenRequest(std::move(request), "player/name ", [this, name](const ServerReply& reply) {
        if (reply.text() == "0") {
            remindName_CheckCount = kNeverRemind;
            myName = name;
            SaveData();
            OnNameChanged.Invoke(myName);
            Screens().ConfirmNameSuccess();
        } else {
            // A reply other than "0" is taken as the word that was refused and fills the "word"
            // parameter of the message, as a name and value pair.
            const std::string params[] = {"word", reply.text()};
            Screens().ShowError("badword", params);
        }
    }));
}

void AccountManager::SendEmailVerify(std::string email, int ischi, bool isSetPW) {
    Screens().ShowConnecting();
    // Kept for the steps that follow: ConfirmEmailVerify, SetPassword and ForgetChangePassword
    // send this address again without asking for it.
    lastEmail = email;
    auto request = ServerRequest::Create(ServerRoot(), ServerRoutes::PlayerEmailVerify,
                                         {email, std::to_string(ischi), isSetPW ? "1" : "0", sekey});
    StartRoutine(ScreenRequest(std::move(request), "player/verify ",
                               [](const ServerReply&) { Screens().SendEmailVerifySuccess(); }));
}

void AccountManager::ConfirmEmailVerify(std::string code) {
    Screens().ShowConnecting();
    // Stored alongside lastEmail, since both password calls after a verification send the code
    // once more.
    lastVerify = code;
    auto request = ServerRequest::Create(ServerRoot(), ServerRoutes::PlayerEmailVerifyConfirm, {lastEmail, code});
    StartRoutine(ScreenRequest(std::move(request), "player/verify-confirm ",
                               [](const ServerReply&) { Screens().EmailVerified(); }));
}

void AccountManager::SetPassword(std::string password) {
    Screens().ShowConnecting();
    auto request =
        ServerRequest::Create(ServerRoot(), ServerRoutes::PlayerSetPassword, {lastEmail, password, lastVerify, sekey});
    StartRoutine(ScreenRequest(std::move(request), "player/password ", [this](const ServerReply&) {
        isSetPwed = true;
        remindPassword_CheckCount = kNeverRemind;
        SaveData();
        Screens().ConfirmPasswordSuccess();
    }));
}

// Proves the right to change with the old password and the session key, so it needs no earlier
// email verification.
void AccountManager::ChangePassword(std::string old_password, std::string password) {
    Screens().ShowConnecting();
    auto request =
        ServerRequest::Create(ServerRoot(), ServerRoutes::PlayerChangePassword, {old_password, password, sekey});
    StartRoutine(ScreenRequest(std::move(request), "player/password ", [this](const ServerReply&) {
        isSetPwed = true;
        remindPassword_CheckCount = kNeverRemind;
        SaveData();
        Screens().ConfirmPasswordSuccess();
    }));
}

void AccountManager::ForgetChangePassword(std::string password) {
    Screens().ShowConnecting();
    // Sends no session key: the password, the address and the code are enough, so it works on a
    // device that is not logged in. The address and code must come from the verification calls
    // before it.
    auto request = ServerRequest::Create(ServerRoot(), ServerRoutes::PlayerForgetChangePassword,
                                         {password, lastEmail, lastVerify});
    StartRoutine(ScreenRequest(std::move(request), "player/forget-change ", [this](const ServerReply&) {
        isSetPwed = true;
        remindPassword_CheckCount = kNeverRemind;
        SaveData();
        Screens().ConfirmPasswordSuccess();
        Screens().ConfirmForgetChangePasswordSuccess();
    }));
}

void AccountManager::GetNewFC() {
    Screens().ShowConnecting();
    auto request = ServerRequest::Create(ServerRoot(), ServerRoutes::PlayerChangeCode, {sekey});
    StartRoutine(ScreenRequest(std::move(request), "player/change-code ", [this](const ServerReply& reply) {
        // The whole reply text is the new friend code; it is stored before the screen and the
        // listeners hear of it.
        friendCode = reply.text();
        SaveData();
        Screens().GetNewFCSuccess();
        OnFCChanged.Invoke(friendCode);
    }));
}

// ---- avatar

void AccountManager::SetAvatar(int index) {
    Screens().ShowConnecting();
    engine::HttpRequest request = ServerRequest::Create(ServerRoot(), ServerRoutes::PlayerPic, {sekey});
    request.SetMethod(engine::HttpRequest::Method::Post);
    request.AddFormField("pic", std::to_string(index));
    StartRoutine(PicRoutine(std::move(request), index));
}

void AccountManager::UploadPic(std::string data) {
    Screens().ShowConnecting();
    // '+' and '=' have meanings of their own in a form body, so they are swapped for '-' and '~';
    // "ab+/c=" becomes "ab-/c~". The slash stays as it is.
    for (char& c : data) {
        if (c == '+') c = '-';
        else if (c == '=') c = '~';
    }
    engine::HttpRequest request = ServerRequest::Create(ServerRoot(), ServerRoutes::PlayerPic, {sekey});
    request.SetMethod(engine::HttpRequest::Method::Post);
    request.AddFormField("pic", std::move(data));
    // An index of -1 stands for an uploaded picture; on success it becomes the stored avatar value
    // in place of a picture number.
    StartRoutine(PicRoutine(std::move(request), -1));
}

engine::Routine AccountManager::PicRoutine(engine::HttpRequest request, int index) {
    co_await request.Send();
    const ServerReply reply = ServerReply::Of(request);
    if (reply.isTransportFailure()) {
        ShowTransportError(reply);
        co_return;
    }
    engine::Log::Info("player/pic: " + std::string(reply.text()));
    // The bare "-1" is taken out first and shown as the general HTTP error; other error replies
    // get a key built from their text.
    if (reply.text() == "-1") {
        Screens().ShowError(ServerReply::kHttpErrorText);
    } else if (reply.isErrorReply()) {
        Screens().ShowError(reply.ErrorKey("player/pic "));  // the picture was refused: nothing changes
    } else {
        avatar = index;
        SaveData();
        Screens().UploadPicSuccess();
    }
}

// ---- reminders

bool AccountManager::CheckShowReminder() {
    // Both checks run before their results are joined. Written as one expression with ||, a due
    // name reminder would skip the password check, and its counter would fall behind.
    const bool name =
        CheckReminder(remindName_CheckCount, {remindName_FirstWait, remindName_Times, remindName_RepeatWait}, true);
    const bool password = CheckReminder(
        remindPassword_CheckCount, {remindPassword_FirstWait, remindPassword_Times, remindPassword_RepeatWait}, false);
    return name || password;
}

bool AccountManager::CheckReminder(int& counter, const ReminderSettings& s, bool isName) {
    const int c = counter;
    counter = c + 1;
    const long long sinceFirst = static_cast<long long>(c) - s.firstWait;
    const long long period = static_cast<long long>(s.repeatWait) + 1;
    // Due at the first wait and then every repeatWait + 1 checks, times more often. With firstWait
    // 3, repeatWait 4 and times 2 the period is 5, so counters 3, 8 and 13 are due and 18 is past
    // the limit. Testing period > 0 first keeps the remainder from dividing by zero when
    // repeatWait is -1, and the wide type keeps the sums from overflowing.
    const bool due = sinceFirst >= 0 && period > 0 && sinceFirst % period == 0 && sinceFirst <= period * s.times;
    if (due) {
        engine::Application* app = App();
        const bool online = app && app->internetReachability() != engine::NetworkReachability::NotReachable;
        if (!online) {
            // Putting the old value back makes the same reminder due again at the next check, so
            // being offline delays it and does not lose it.
            counter = c;  // this check did not count
            return false;
        }
        if (isName) Screens().ShowNameRemind();
        else Screens().ShowPasswordRemind();
        return true;  // the new counter is stored with the next save
    }
    SaveData();
    return false;
}

}  // namespace TarnCore::Account
