// The player's online account: made silently on first launch, refreshed at every game-scene start, and
// changed by the account screens (name, password, e-mail verification, login, avatar, friend code). It
// holds the session key every other request carries, the account total with its part not yet sent, and
// the reminder counters. Other managers learn of changes only through its events. Lives for the whole
// application.
//
// Requests run as routines of this component; replies come back to the Handle…Reply members (public so
// that a reply form the server never sends can still be checked).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/net/http_request.h"
#include "engine/routine/routine.h"
#include "game/common/tarn_singleton_behaviour.h"
#include "game/online/server_reply.h"

namespace TarnCore::Account {

class AccountManager : public TarnSingletonBehaviour<AccountManager> {
public:
    // ---- preference keys
    static constexpr std::string_view kAccountIdKey = "Account.accountID";
    static constexpr std::string_view kSekeyKey = "Account.sekey";
    static constexpr std::string_view kMyNameKey = "Account.myName";
    static constexpr std::string_view kFriendCodeKey = "Account.friendCode";
    static constexpr std::string_view kAvatarKey = "Account.avatar";
    static constexpr std::string_view kTotalScoreKey = "Account.totalScore";
    static constexpr std::string_view kCacheTotalScoreKey = "Account.cacheTotalScore";
    static constexpr std::string_view kSavedataKey = "Account.savedata";
    static constexpr std::string_view kIsSetPwedKey = "Account.isSetPwed";
    static constexpr std::string_view kRemindNameKey = "Account.remindName_CheckCount";
    static constexpr std::string_view kRemindPasswordKey = "Account.remindPassword_CheckCount";
    static constexpr std::string_view kTotalDeviceKey = "Account.totalDevice";
    static constexpr std::string_view kTotalSequenceKey = "Account.totalSequence";
    static constexpr std::string_view kCacheTotalDistKey = "Account.cacheTotalDist";

    static constexpr int kNeverRemind = 99999;  // a counter value that is never due

    // ---- settings
    std::string defaultSave = "3;0;0;0;0;0;0;";
    std::string defaultName = "Tobble ???????";
    int remindName_FirstWait = 3;
    int remindName_Times = 2;
    int remindName_RepeatWait = 3;
    int remindPassword_FirstWait = 9;
    int remindPassword_Times = 2;
    int remindPassword_RepeatWait = 3;
    bool isDebugOnBuild = false;   // a device build talks to the debug root
    bool isDebugOnEditor = false;  // inside an editor; the desktop game is a device build
    // The server roots come from the game's settings on every request (realServerRoot, debugServerRoot).
    std::string ServerRoot() const;

    // The avatar version counter sent as "picversion"; the save manager loads and stores it.
    static inline int avatarVersion = 0;

    // ---- the account (persisted under the keys above)
    int accountID = 0;
    std::string sekey;           // empty: no session. A credential: never logged.
    std::string myName;          // defaultName while no account exists
    std::string friendCode;
    int avatar = 0;              // -1: the uploaded picture
    std::uint64_t totalScore = 0;
    std::uint64_t cacheTotalScore = 0;  // part of totalScore the server has not accepted yet
    float cacheTotalDist = 0;           // the distance of the runs cacheTotalScore comes from
    // This device's counter of total increments: a random token made once, and the running sum of every
    // score added here. The total text carries both, so the server counts a resent increment once.
    std::string totalDevice;
    std::uint64_t totalSequence = 0;
    std::string savedata;        // the latest save text, plain
    bool isSetPwed = false;
    int remindName_CheckCount = 0;
    int remindPassword_CheckCount = 0;
    bool isSaved = true;         // savedata was accepted by the server (not persisted)
    std::string lastEmail;       // the e-mail verification in progress (not persisted)
    std::string lastVerify;

    // ---- events (each carries one text)
    engine::Event<const std::string&> OnLoginSuccess;   // the plain save text
    engine::Event<const std::string&> OnLoginFail;      // error text, error number or "DataCorrupt"
    engine::Event<const std::string&> OnSessionExpire;  // empty text: the account is gone for this device
    engine::Event<const std::string&> OnNameChanged;    // the new name
    engine::Event<const std::string&> OnFCChanged;      // the new friend code
    engine::Event<const std::string&> OnDataUpdated;    // the server's save, plain
    engine::Event<const std::string&> OnFlagsUpdated;   // the flag text

    // ---- operations (the requests start at once and end on a later frame)
    // Start-of-scene refresh: creates the account while none exists, else refreshes the session.
    void Restart(bool showConnecting, int flagVersion);
    // Creates the account when none exists yet (a retry control).
    void RecheckForNetworkIssue();
    void Login(std::string name, std::string password);
    void ChangeName(std::string name);
    void SetPassword(std::string password);
    void ChangePassword(std::string old_password, std::string password);
    void ForgetChangePassword(std::string password);
    void SendEmailVerify(std::string email, int ischi, bool isSetPW);
    void ConfirmEmailVerify(std::string code);
    void SetAvatar(int index);
    // `data`: a JPEG as standard Base64.
    void UploadPic(std::string data);
    void GetNewFC();

    // ---- the account total
    // A run's score (and its distance) joins the pending total; with `isLogin` the account's total from the
    // server, with nothing pending.
    void AddScore(std::uint64_t score, bool isLogin, float distance = 0);
    // The server counted the pending total.
    void TotalSent();
    // The signed total text of the pending increment.
    std::string PendingTotalText(int theme, int character) const;
    std::uint64_t GetTotalScore() const { return totalScore; }
    // The larger value wins; saves only when it changed.
    void MergeTotalScore(std::uint64_t score);

    // ---- the server copy of the save
    void UploadSave(std::string data);
    // Sends the save again when the last one was not accepted.
    void UploadSave();

    // Once per result screen: runs the name and then the password reminder check; true when one showed.
    bool CheckShowReminder();

    // Writes the account keys and flushes the store.
    void SaveData();
    void LoadData();

    // ---- replies
    // `expiredKey`: the session key the request showed to take the account back (empty: a first launch).
    void HandleCreateReply(const ServerReply& reply, std::string_view expiredKey = {});
    void HandleLoginReply(const ServerReply& reply);
    void HandleTitleReply(const ServerReply& reply, bool showConnecting);
    void HandleReloginData(std::string data, bool isEncrypt, bool showConnecting);
    void HandleSaveReply(const ServerReply& reply);

    bool isCreating() const { return isCreating_; }

protected:
    void Awake() override;
    void Start() override;

private:
    struct ReminderSettings {
        int firstWait;
        int times;
        int repeatWait;
    };
    bool CheckReminder(int& counter, const ReminderSettings& settings, bool isName);

    void StartCreation(std::string expiredKey = {});
    engine::Routine CreateRoutine(std::string expiredKey);
    // The server gave this device another account: the old account's fields go.
    void ForgetExpiredAccount();
    engine::Routine LoginRoutine(std::string name, std::string password);
    engine::Routine TitleRoutine(bool showConnecting, int flagVersion);
    engine::Routine SaveRoutine(std::string data);
    engine::Routine PicRoutine(engine::HttpRequest request, int index);
    // A request a screen started: a transport failure or an error reply ends in AccountUI.ShowError (the
    // error key is `errorPrefix` followed by the reply); a payload goes to `onPayload`.
    engine::Routine ScreenRequest(engine::HttpRequest request, std::string errorPrefix,
                                  std::function<void(const ServerReply&)> onPayload);

    bool isCreating_ = false;  // one account creation at a time: a second one would make a second account
};

}  // namespace TarnCore::Account
