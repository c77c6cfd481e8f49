/*
 * Keeps the friend list in step between memory, the device store and the server, and derives rank
 * notices, run milestones and the refill bonus from it. A player action becomes a PendingRequest;
 * Send starts its routine, and the reply goes through HandleReply to Succeed, which edits the list
 * or, for a list reply, calls ProcessData. ProcessData must compare the old list with the new one
 * before replacing it, since the badge counts and rank changes exist only as that difference.
 * CheckFriend later shows those changes one step at a time. The screen, leaderboard, lives and run
 * managers are optional, so each is looked up with Peek first.
 */
#include "game/friends/friend_manager.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "engine/strings/text_fields.h"
#include "game/friends/friend_list_text.h"
#include "game/friends/friend_ui.h"
#include "game/leaderboard/leaderboard_manager.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/online/account_manager.h"
#include "game/online/server_request.h"
#include "game/online/tarn_setting.h"
#include "game/progression/life_manager.h"
#include "game/run/game_flow_manager.h"

namespace TarnCore::Friend {
namespace {

using TarnCore::Account::AccountManager;
using TarnCore::Common::TarnSetting;
using TarnCore::Leaderboard::LeaderboardManager;
using TarnCore::Leaderboard::LeaderboardUI;
using TarnCore::LifeConsume::LifeManager;

constexpr std::string_view kOkReply = "0";
constexpr float kLinkDelay = 1;  // seconds of game time before a link opens the add dialog

// The friends screen, when the scene has one (the manager also runs without it).
FriendUI* Screen() { return FriendUI::Peek() ? &FriendUI::Instance() : nullptr; }

int Setting(std::string_view key, int def) { return TarnSetting::Instance().Get(key, def); }

const std::string& Sekey() { return AccountManager::Instance().sekey; }

bool HigherBest(const FriendInfo& a, const FriendInfo& b) { return a.highscore > b.highscore; }

// A friend joins one list of a kind: first out of both lists of that kind.
void JoinList(std::vector<FriendInfo>& list, std::vector<FriendInfo>& twin, const FriendInfo& info) {
    // Removing the friend from both lists first keeps one entry per friend and lets the latest
    // change win: a friend who passed the player and was then passed back moves from the "up" list
    // to the "down" list, with the newest record.
    const auto same = [&](const FriendInfo& f) { return f.playerIdx == info.playerIdx; };
    std::erase_if(list, same);
    std::erase_if(twin, same);
    list.push_back(info);
}

bool IsCodeCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
}

}  // namespace

// ---- start-up

void FriendManager::Init() {
    LoadData();
    if (LifeManager::Peek()) LifeManager::Instance().UpdateAddHeartDisplay();
}

// Hooks the manager up to whatever services the scene has. The two subscribed flags record which
// subscriptions were really made, because OnDestroy may meet a manager that appeared only after
// this ran and holds no token from here.
void FriendManager::Awake() {
    if (engine::Application* app = engine::World::Current().FindService<engine::Application>()) {
        // isFirst is static and turns false when an instance is destroyed, so the launch link is
        // read once and does not open the add dialog again on every scene load. Links that arrive
        // later come through the event instead.
        if (isFirst && !app->launchLink().empty()) StartRoutine(LinkRoutine(app->launchLink()));
        linkToken_ = app->OnDeepLinkActivated.Subscribe([this](const std::string& url) { onDeepLinkActivated(url); });
    }
    if (LeaderboardUI::Peek()) {
        checkFriendToken_ = LeaderboardUI::Instance().OnCheckFriend.Subscribe([this] { CheckFriend(); });
        subscribedToResult_ = true;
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
    // Peek is asked again because the other object may have been destroyed before this one; the
    // flag alone does not prove that it still exists.
    if (subscribedToResult_ && LeaderboardUI::Peek()) LeaderboardUI::Instance().OnCheckFriend.Unsubscribe(checkFriendToken_);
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
    // A record that fails to load is skipped, so the list can end up shorter than the stored
    // count; the next SaveData closes the gap by renumbering. The order is the stored one, with no
    // sorting here.
    for (int i = 0; i < count; ++i)
        if (std::optional<FriendInfo> info = FriendInfo::Load(i)) friends.push_back(*std::move(info));
}

void FriendManager::SaveData() {
    engine::Prefs& prefs = engine::PlayerPrefs();
    // The index is set before Save so that each record is stored under its current position. If
    // five records were stored and three remain, 0 to 2 are rewritten and the loop below deletes 3
    // and 4, stopping at the first key that does not exist.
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

// The pointer leads into `friends` and is valid only until the list is changed or replaced, so use
// it at once and do not keep it across a request.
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
    // Indexed by the enum's numeric value: the entries must stay in the order of Action, and a new
    // action needs its route at the same position. The compiler does not notice a mismatch.
    static constexpr const ServerRoute* kRoutes[] = {
        &ServerRoutes::FriendAdd,    &ServerRoutes::FriendList,     &ServerRoutes::FriendConfirm,
        &ServerRoutes::FriendReject, &ServerRoutes::FriendRemove,   &ServerRoutes::FriendNickname,
        &ServerRoutes::FriendResend, &ServerRoutes::FriendCancel,
    };
    return *kRoutes[static_cast<std::size_t>(action)];
}

void FriendManager::Send(PendingRequest request, std::initializer_list<std::string_view> values) {
    // The values are views of the caller's strings and temporaries, which live only until Send
    // returns, so the HTTP request is built here and not inside the routine. The action is also
    // read before `request` is moved away on the next line.
    engine::HttpRequest http =
        ServerRequest::Create(AccountManager::Instance().ServerRoot(), RouteOf(request.action), values);
    StartRoutine(RequestRoutine(std::move(http), std::move(request)));
}

// Both parameters are taken by value because the routine goes on after Send has returned;
// references to Send's locals would dangle once it is suspended.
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
    // Background requests stay quiet on the screen, but HandleReply has already logged the failure
    // by then.
    if (request.isBackground) return;
    if (FriendUI* screen = Screen()) screen->ShowConnectError(key, params);
}

// Sorts a reply into three outcomes, in this order: no usable answer from the transport, an error
// answer from the server, and success. The first two leave the list untouched; only the last one
// reaches Succeed.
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
    // Add and List return from the switch, because the list fetch stores and refreshes by itself.
    // The other actions edit the local list and break, so that AfterChange stores it and updates
    // the screen.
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
            // The reply holds no record of the new friend, so the list is fetched again.
            // Notifications are not skipped, so changes that come with that list are counted too.
            GetFriend(false, false);
            if (screen) screen->ConfirmAddSuccess();
            return;
        case Action::List:
            if (!ProcessData(reply.text(), request.isSkipNotification)) ShowError(request, kUnreadableListKey);
            return;
        case Action::Confirm:
            // If a list reply has removed the record meanwhile, Find gives null and nothing is
            // edited, but AfterChange still runs and closes the connecting panel.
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
                // The send date and comment are updated locally, from the current timestamp, so
                // the row is right without another list request.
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
    // Set only after the whole reply was parsed, so a refused reply leaves both the timestamp and
    // the list as they were, and the next request sends the old timestamp again.
    timestamp = list->timestamp;
    // Skipping notifications clears the badge counters and also leaves out the rank comparison, so
    // passes that happened between the two lists are not recorded. The lists already waiting to be
    // shown are kept.
    if (isSkipNotification)
        ResetChangeCount();
    else {
        CheckChange(tempList);
        CheckBreakRecord(tempList);
    }
    friends = std::move(tempList);
    // The stable sort keeps friends with equal scores in the server's order. It must come before
    // SaveData, which numbers the records by position.
    std::stable_sort(friends.begin(), friends.end(), HigherBest);
    SaveData();
    if (FriendUI* screen = Screen()) {
        screen->UpdateFriendList();
        screen->UpdateRankDisplay();
    }
    if (LifeManager::Peek()) LifeManager::Instance().UpdateAddHeartDisplay();
    return true;
}

void FriendManager::CheckChange(const std::vector<FriendInfo>& tempList) {
    // Counts accepted friends in the new list, less those already accepted in the old one. With A
    // and B before and A, C and D now, that is 3 - 1 = 2 new friends; losing B does not lower the
    // count.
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
        // A received request counts as new when its sender was not in the old list at all, or when
        // an expired request from the same sender is valid again. A request that was already
        // pending is not counted twice.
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

// ---- rank changes

FriendManager::PlayerScores FriendManager::CurrentScores() {
    // Numbers whose manager is absent stay 0. CheckBreakRecord then finds nothing: no score lies
    // below 0, and the best-score "down" test needs an old best other than 0.
    PlayerScores me;
    if (LeaderboardManager::Peek()) {
        me.highscore = LeaderboardManager::Instance().MyHighscore();
        me.totalscore = LeaderboardManager::Instance().MyTotalscore();
    }
    if (GameFlowManager::Peek()) {
        me.oldBest = GameFlowManager::Instance().old_score;
        me.runScore = GameFlowManager::Instance().score();
    }
    return me;
}

void FriendManager::CheckBreakRecord(const std::vector<FriendInfo>& tempList, const PlayerScores& me) {
    // h and t are the player's best and total now, p the best before the last run, r that run's
    // score. Only friends accepted in the new list and present in the old one are compared, and
    // equal scores count as no pass in either direction.
    const std::uint64_t h = me.highscore, t = me.totalscore, p = me.oldBest, r = me.runScore;
    for (const FriendInfo& n : tempList) {
        if (n.status != 1) continue;
        for (const FriendInfo& o : friends) {
            if (o.playerIdx != n.playerIdx) continue;
            // "Up" means the friend moved from below the player's best to above it. "Down" means
            // the friend's score lies between the old and the new best: with p = 800 and h = 1000,
            // a friend at 900 was passed in the last run. An old best of 0 gives no "down" notice.
            if (n.highscore > h && o.highscore < h)
                JoinList(goUpHighFriends, goDownHighFriends, n);
            else if (p != 0 && n.highscore < h && n.highscore > p)
                JoinList(goDownHighFriends, goUpHighFriends, n);
            // The player's total before the run is t - r; a score above the total wraps and matches nothing.
            if (n.totalscore > t && o.totalscore < t)
                JoinList(goUpTotalFriends, goDownTotalFriends, n);
            else if (n.totalscore < t && t - r < n.totalscore)
                JoinList(goDownTotalFriends, goUpTotalFriends, n);
        }
    }
}

void FriendManager::CheckFriend() {
    FriendUI* screen = Screen();
    if (!screen || !LeaderboardUI::Peek()) return;
    // A reference to the leaderboard screen's own flag: setting it here is what makes the result
    // sequence wait. When no step is left, the flag is not touched.
    bool& wait = LeaderboardUI::Instance().friendEffect;
    if (!isCoverEffectPlayed) {
        isCoverEffectPlayed = true;
        wait = true;
        screen->PlayCoverEffect();
        return;
    }
    using Effect = void (FriendUI::*)(const std::vector<FriendInfo>&);
    const std::pair<std::vector<FriendInfo>*, Effect> notices[] = {
        {&goUpTotalFriends, &FriendUI::FriendGoUpTotalEffect},
        {&goDownTotalFriends, &FriendUI::FriendGoDownTotalEffect},
        {&goUpHighFriends, &FriendUI::FriendGoUpHighEffect},
        {&goDownHighFriends, &FriendUI::FriendGoDownHighEffect},
    };
    for (const auto& [list, effect] : notices) {
        if (list->empty()) continue;
        // The list is emptied before the effect starts, so the next call finds it empty and goes
        // on to the next kind. The effect gets its own copy to show.
        const std::vector<FriendInfo> shown = std::move(*list);
        list->clear();
        wait = true;
        (screen->*effect)(shown);
        return;
    }
    if (!isCoverOpened) {
        isCoverOpened = true;
        wait = true;
        screen->UpdateRankDisplay();
        screen->OpenCover();
    }
}

// ---- run milestones

void FriendManager::PrepareMilestone() {
    // Without a leaderboard the best counts as 0, so the five highest accepted friends are taken
    // as being at or above the player.
    PrepareMilestone(LeaderboardManager::Peek() ? LeaderboardManager::Instance().MyHighscore() : 0);
}

void FriendManager::PrepareMilestone(std::uint64_t h) {
    milestones.clear();
    std::vector<FriendInfo> accepted;
    for (const FriendInfo& f : friends)
        if (f.status == 1) accepted.push_back(f);
    // Both walks below rely on this descending order: the first stops at the first friend under h,
    // and the second meets the friends nearest below h first. With h = 500 and friends at 900,
    // 700, 300 and 100, the first two get ranks 0 and 1 and the others -1.
    std::sort(accepted.begin(), accepted.end(), HigherBest);
    for (std::size_t i = 0; i < accepted.size() && i < kMilestoneFriends && accepted[i].highscore >= h; ++i) {
        milestones.push_back(accepted[i]);
        milestones.back().friendRank = static_cast<int>(i);
    }
    std::size_t below = 0;
    for (const FriendInfo& f : accepted) {
        if (below == kMilestoneFriends) break;
        if (f.highscore > h) continue;
        // A friend level with the player is taken by both walks and shows as one without display rank.
        for (FriendInfo& taken : milestones)
            if (taken.playerIdx == f.playerIdx) taken.friendRank = -1;
        milestones.push_back(f);
        milestones.back().friendRank = -1;
        ++below;
    }
    // Ascending order is what GetMilestone needs, since it takes the first entry above the score
    // as the next one to pass.
    std::sort(milestones.begin(), milestones.end(),
              [](const FriendInfo& a, const FriendInfo& b) { return a.highscore < b.highscore; });
}

std::optional<FriendInfo> FriendManager::GetMilestone(std::uint64_t score) {
    // Strictly above: a friend whose best equals the score counts as passed. With milestones at
    // 100, 250 and 400 and a score of 180, this finds 250.
    const auto next = std::find_if(milestones.begin(), milestones.end(), [&](const FriendInfo& f) { return f.highscore > score; });
    if (next == milestones.end()) {
        milestones.clear();
        return std::nullopt;
    }
    FriendInfo found = *next;
    // Drops the found entry together with the lower ones before it, leaving 400 in that example.
    // The record was copied out first because erasing would invalidate the iterator.
    milestones.erase(milestones.begin(), next + 1);
    return found;
}

// ---- friend links

std::vector<std::string> FriendManager::FriendCodesOf(std::string_view url) {
    std::vector<std::string> codes;
    const std::size_t question = url.find('?');
    if (question == std::string_view::npos) return codes;
    std::string_view query = url.substr(question + 1);
    // Cuts the query at a second "?"; when there is none, find gives npos and substr keeps the
    // whole query. "page?code=A1&x=2?code=B2" therefore yields only A1.
    query = query.substr(0, query.find('?'));
    for (const std::string_view pair : engine::Split(query, '&')) {
        const std::size_t equals = pair.find('=');
        // Pairs without "=" and pairs with another name are passed over silently; the name must
        // match "code" exactly, including case.
        if (equals == std::string_view::npos || pair.substr(0, equals) != "code") continue;
        const std::string_view value = pair.substr(equals + 1);
        // The value is tested as it stands, without percent-decoding, so one holding an escape
        // such as "%20" is refused because of the "%". A bad value does not stop the search; later
        // pairs are still read.
        if (value.empty() || value.size() > kMaxCodeLength || !std::all_of(value.begin(), value.end(), IsCodeCharacter)) {
            engine::Log::Warning("friends: a link's code is not a friend code; it is ignored");
            continue;
        }
        codes.emplace_back(value);
    }
    return codes;
}

void FriendManager::onDeepLinkActivated(const std::string& url) { StartRoutine(LinkRoutine(url)); }

// The link is taken by value because the caller's string may be gone when the delay ends. The
// screen is looked up after the wait, for each code, so it need not exist yet when the link
// arrives.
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

// Friends beyond the maximum add nothing. With the default settings, 3 accepted friends give 2 * 3
// = 6 and 7 friends give 2 * 5 = 10.
int FriendManager::FriendBonus_Video() const {
    return Setting("Friend_BonusVideo", 2) * std::min(FriendCountForBonus(), BonusMaxFriendCount());
}

int FriendManager::FriendBonus_Wait() const {
    return Setting("Friend_BonusWait", 1) * std::min(FriendCountForBonus(), BonusMaxFriendCount());
}

// Both handlers add to the bonus instead of setting it, so amounts already put there by others are
// kept.
void FriendManager::OnCalculateVideoBonus() { LifeManager::Instance().videoBonus += FriendBonus_Video(); }
void FriendManager::OnCalculateWaitBonus() { LifeManager::Instance().waitBonus += FriendBonus_Wait(); }

}  // namespace TarnCore::Friend
