#include "game/friends/friend_manager.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "engine/strings/text_fields.h"
#include "game/friends/friend_list_text.h"
#include "game/friends/friend_ui.h"
#include "game/online/account_manager.h"
#include "game/online/server_request.h"
#include "game/online/tarn_setting.h"
#include "game/progression/life_manager.h"

namespace TarnCore::Friend {
namespace {

using TarnCore::Account::AccountManager;
using TarnCore::Common::TarnSetting;
using TarnCore::LifeConsume::LifeManager;

constexpr std::string_view kOkReply = "0";
constexpr float kLinkDelay = 1;  // seconds of game time before a link opens the add dialog

// The friends screen, when the scene has one (the manager also runs without it).
FriendUI* Screen() { return FriendUI::Peek() ? &FriendUI::Instance() : nullptr; }

int Setting(std::string_view key, int def) { return TarnSetting::Instance().Get(key, def); }

const std::string& Sekey() { return AccountManager::Instance().sekey; }

bool IsCodeCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
}

}  // namespace

// ---- start-up

void FriendManager::Init() {
    LoadData();
    if (LifeManager::Peek()) LifeManager::Instance().UpdateAddHeartDisplay();
}

void FriendManager::Awake() {
    if (engine::Application* app = engine::World::Current().FindService<engine::Application>()) {
        if (isFirst && !app->launchLink().empty()) StartRoutine(LinkRoutine(app->launchLink()));
        linkToken_ = app->OnDeepLinkActivated.Subscribe([this](const std::string& url) { onDeepLinkActivated(url); });
    }
    if (LifeManager::Peek()) {
        LifeManager& lives = LifeManager::Instance();
        videoBonusToken_ = lives.OnCalculateVideoBonus.Subscribe([this] { OnCalculateVideoBonus(); });
        waitBonusToken_ = lives.OnCalculateWaitBonus.Subscribe([this] { OnCalculateWaitBonus(); });
        subscribedToLives_ = true;
    }
}

void FriendManager::OnDestroy() {
    isFirst = false;
    if (engine::Application* app = engine::World::Current().FindService<engine::Application>())
        app->OnDeepLinkActivated.Unsubscribe(linkToken_);
    if (subscribedToLives_ && LifeManager::Peek()) {
        LifeManager& lives = LifeManager::Instance();
        lives.OnCalculateVideoBonus.Unsubscribe(videoBonusToken_);
        lives.OnCalculateWaitBonus.Unsubscribe(waitBonusToken_);
    }
}

// ---- the device store

void FriendManager::LoadData() {
    const engine::Prefs& prefs = engine::PlayerPrefs();
    timestamp = prefs.GetInt(kTimestampKey, 0);
    const int count = prefs.GetInt(kCountKey, 0);
    friends.clear();
    for (int i = 0; i < count; ++i)
        if (std::optional<FriendInfo> info = FriendInfo::Load(i)) friends.push_back(*std::move(info));
}

void FriendManager::SaveData() {
    engine::Prefs& prefs = engine::PlayerPrefs();
    for (std::size_t i = 0; i < friends.size(); ++i) {
        friends[i].index = static_cast<int>(i);
        friends[i].Save();
    }
    // Records of a longer list stored before are never read again; they go, so the store does not grow.
    for (int i = static_cast<int>(friends.size()); prefs.HasKey(FriendInfo::DataKey(i)); ++i)
        prefs.DeleteKey(FriendInfo::DataKey(i));
    prefs.SetInt(kTimestampKey, timestamp);
    prefs.SetInt(kCountKey, static_cast<int>(friends.size()));
    prefs.Save();
}

void FriendManager::Reset() {
    friends.clear();
    timestamp = 0;
    SaveData();
}

FriendInfo* FriendManager::Find(std::string_view playerIdx) {
    const auto at = std::find_if(friends.begin(), friends.end(), [&](const FriendInfo& f) { return f.playerIdx == playerIdx; });
    return at == friends.end() ? nullptr : &*at;
}

// ---- requests

void FriendManager::AddFriend(std::string code, std::string comment) {
    Send({Action::Add, code, comment}, {Sekey(), code, comment});
}

void FriendManager::GetFriend(bool isSkipNotification, bool isBackground) {
    Send({Action::List, {}, {}, isSkipNotification, isBackground}, {Sekey(), std::to_string(timestamp)});
}

void FriendManager::Accept(const FriendInfo& target) {
    Send({Action::Confirm, target.playerIdx}, {Sekey(), target.playerIdx});
}

void FriendManager::Reject(const FriendInfo& target) {
    Send({Action::Reject, target.playerIdx}, {Sekey(), target.playerIdx});
}

void FriendManager::Remove(const FriendInfo& target) {
    Send({Action::Remove, target.playerIdx}, {Sekey(), target.playerIdx});
}

void FriendManager::SetNickname(const FriendInfo& info, std::string name) {
    Send({Action::Nickname, info.playerIdx, name}, {Sekey(), info.playerIdx, name});
}

void FriendManager::ResendRequest(const FriendInfo& info, std::string comment) {
    Send({Action::Resend, info.playerIdx, comment}, {Sekey(), info.playerIdx, comment});
}

void FriendManager::CancelRequest(const FriendInfo& info) {
    Send({Action::Cancel, info.playerIdx}, {Sekey(), info.playerIdx});
}

const ServerRoute& FriendManager::RouteOf(Action action) {
    static constexpr const ServerRoute* kRoutes[] = {
        &ServerRoutes::FriendAdd,    &ServerRoutes::FriendList,     &ServerRoutes::FriendConfirm,
        &ServerRoutes::FriendReject, &ServerRoutes::FriendRemove,   &ServerRoutes::FriendNickname,
        &ServerRoutes::FriendResend, &ServerRoutes::FriendCancel,
    };
    return *kRoutes[static_cast<std::size_t>(action)];
}

void FriendManager::Send(PendingRequest request, std::initializer_list<std::string_view> values) {
    engine::HttpRequest http =
        ServerRequest::Create(AccountManager::Instance().ServerRoot(), RouteOf(request.action), values);
    StartRoutine(RequestRoutine(std::move(http), std::move(request)));
}

engine::Routine FriendManager::RequestRoutine(engine::HttpRequest request, PendingRequest pending) {
    co_await request.Send();
    HandleReply(pending, ServerReply::Of(request));
}

std::string_view FriendManager::ErrorPrefix(Action action) {
    switch (action) {
        case Action::Add: return "friend/add ";
        case Action::List: return "friend/list ";
        case Action::Confirm:
        case Action::Reject: return "friend/confirm ";  // a rejection's errors read as an acceptance's
        case Action::Remove: return "friend/remove ";
        case Action::Nickname: return "friend/nickname ";
        case Action::Resend: return "friend/resend ";
        case Action::Cancel: return "friend/cancel ";
    }
    return {};
}

void FriendManager::ShowError(const PendingRequest& request, std::string_view key, std::vector<std::string> params) {
    if (request.isBackground) return;
    if (FriendUI* screen = Screen()) screen->ShowConnectError(key, params);
}

void FriendManager::HandleReply(const PendingRequest& request, const ServerReply& reply) {
    const std::string_view prefix = ErrorPrefix(request.action);
    if (reply.isTransportFailure()) {
        engine::Log::Warning(reply.TransportWarning());
        ShowError(request, reply.TransportErrorText());
        return;
    }
    if (reply.isErrorReply()) {
        engine::Log::Warning(std::string(prefix) + "refused: " + reply.text());
        ShowError(request, reply.ErrorKey(prefix));
        return;
    }
    Succeed(request, reply);
}

void FriendManager::Succeed(const PendingRequest& request, const ServerReply& reply) {
    FriendUI* screen = Screen();
    const bool ok = reply.text() == kOkReply;
    // Add and resend answer "0"; any other text is a word of the comment the server refuses.
    if ((request.action == Action::Add || request.action == Action::Resend) && !ok) {
        engine::Log::Warning(std::string(ErrorPrefix(request.action)) + "refused a word of the comment");
        ShowError(request, kBadWordKey, {"word", reply.text()});
        return;
    }
    switch (request.action) {
        case Action::Add:
            GetFriend(false, false);
            if (screen) screen->ConfirmAddSuccess();
            return;
        case Action::List:
            if (!ProcessData(reply.text(), request.isSkipNotification)) ShowError(request, kUnreadableListKey);
            return;
        case Action::Confirm:
            if (FriendInfo* record = Find(request.target)) record->status = 1;
            break;
        case Action::Reject:
        case Action::Remove:
        case Action::Cancel:
            RemoveAll(request.target);
            break;
        case Action::Nickname:
            if (FriendInfo* record = Find(request.target)) record->nickname = request.text;
            if (screen) screen->HideNickname();
            break;
        case Action::Resend:
            if (FriendInfo* record = Find(request.target)) {
                record->senddate = static_cast<int>(LifeManager::CurrentTimestamp());
                record->comment = request.text;
            }
            break;
    }
    AfterChange();
}

void FriendManager::RemoveAll(std::string_view playerIdx) {
    std::erase_if(friends, [&](const FriendInfo& f) { return f.playerIdx == playerIdx; });
}

void FriendManager::AfterChange() {
    SaveData();
    if (FriendUI* screen = Screen()) {
        screen->HideConnect();
        screen->UpdateFriendList();
    }
    if (LifeManager::Peek()) LifeManager::Instance().UpdateAddHeartDisplay();
}

// ---- list replies

bool FriendManager::ProcessData(std::string_view downloaded, bool isSkipNotification) {
    std::string reason;
    std::optional<FriendListText> list = FriendListText::Parse(downloaded, &reason);
    if (!list) {
        engine::Log::Warning("friend/list: the reply cannot be read (" + reason + "); the list stays as it was");
        return false;
    }
    std::vector<FriendInfo>& tempList = list->records;
    timestamp = list->timestamp;
    if (isSkipNotification)
        ResetChangeCount();
    else
        CheckChange(tempList);
    friends = std::move(tempList);
    std::stable_sort(friends.begin(), friends.end(),
                     [](const FriendInfo& a, const FriendInfo& b) { return a.highscore > b.highscore; });
    SaveData();
    if (FriendUI* screen = Screen()) screen->UpdateFriendList();
    if (LifeManager::Peek()) LifeManager::Instance().UpdateAddHeartDisplay();
    return true;
}

void FriendManager::CheckChange(const std::vector<FriendInfo>& tempList) {
    int accepted = 0, wereAccepted = 0;
    for (const FriendInfo& n : tempList) {
        if (n.status != 1) continue;
        ++accepted;
        for (const FriendInfo& o : friends)
            if (o.playerIdx == n.playerIdx && o.status == 1) ++wereAccepted;
    }
    newFriendCount += accepted - wereAccepted;

    const std::int64_t now = LifeManager::CurrentTimestamp();
    for (const FriendInfo& n : tempList) {
        if (!n.isReceivedRequest()) continue;
        bool known = false;
        for (const FriendInfo& o : friends) {
            if (o.playerIdx != n.playerIdx) continue;
            known = true;
            // The other player sent again a request that had expired.
            if (o.status == 0 && o.IsExpired(now) && !n.IsExpired(now)) ++newRequestCount;
        }
        if (!known) ++newRequestCount;
    }
}

// ---- friend links

std::vector<std::string> FriendManager::FriendCodesOf(std::string_view url) {
    std::vector<std::string> codes;
    const std::size_t question = url.find('?');
    if (question == std::string_view::npos) return codes;
    std::string_view query = url.substr(question + 1);
    query = query.substr(0, query.find('?'));
    for (const std::string_view pair : engine::Split(query, '&')) {
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos || pair.substr(0, equals) != "code") continue;
        const std::string_view value = pair.substr(equals + 1);
        if (value.empty() || value.size() > kMaxCodeLength || !std::all_of(value.begin(), value.end(), IsCodeCharacter)) {
            engine::Log::Warning("friends: a link's code is not a friend code; it is ignored");
            continue;
        }
        codes.emplace_back(value);
    }
    return codes;
}

void FriendManager::onDeepLinkActivated(const std::string& url) { StartRoutine(LinkRoutine(url)); }

engine::Routine FriendManager::LinkRoutine(std::string url) {
    co_await engine::Wait(kLinkDelay);
    for (const std::string& code : FriendCodesOf(url)) {
        engine::Log::Warning("deep check " + code);
        if (FriendUI* screen = Screen()) {
            screen->Show();
            screen->ShowAdd(code);
        }
    }
}

// ---- the friend bonus

int FriendManager::FriendCountForBonus() const {
    return static_cast<int>(std::count_if(friends.begin(), friends.end(), [](const FriendInfo& f) { return f.status == 1; }));
}

int FriendManager::BonusMaxFriendCount() const { return Setting("Friend_BonusMaxCount", 5); }

int FriendManager::FriendBonus_Video() const {
    return Setting("Friend_BonusVideo", 2) * std::min(FriendCountForBonus(), BonusMaxFriendCount());
}

int FriendManager::FriendBonus_Wait() const {
    return Setting("Friend_BonusWait", 1) * std::min(FriendCountForBonus(), BonusMaxFriendCount());
}

void FriendManager::OnCalculateVideoBonus() { LifeManager::Instance().videoBonus += FriendBonus_Video(); }
void FriendManager::OnCalculateWaitBonus() { LifeManager::Instance().waitBonus += FriendBonus_Wait(); }

}  // namespace TarnCore::Friend
