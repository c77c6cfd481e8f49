// The player's friend list: loaded from and stored on the device, fetched from the server ("friend/list"),
// changed by the player's friend actions (add by code, accept, reject, remove, nickname, resend, cancel),
// kept sorted by best score, highest first. It also takes the friend links that open the game (the add
// dialog opens with the link's code) and adds the friend bonus to the hearts a refill gives. One per game
// scene; a new scene's instance reloads the list from the device.
//
// Requests run as routines of this component, so a request outlives the screen that started it. Replies
// come back to HandleReply (public, so that replies the server never sends can still be checked); its
// outcome goes to the friends screen: success actions, or ShowConnectError with a localisation key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/net/http_request.h"
#include "engine/routine/routine.h"
#include "game/common/tarn_singleton_behaviour.h"
#include "game/friends/friend_info.h"
#include "game/online/server_reply.h"
#include "game/online/server_route.h"

namespace TarnCore::Friend {

class FriendManager : public TarnSingletonBehaviour<FriendManager> {
public:
    static constexpr std::string_view kCountKey = "Friend.Count";
    static constexpr std::string_view kTimestampKey = "Friend.timestamp";
    static constexpr std::string_view kBadWordKey = "badword";
    // Shown when a list reply cannot be read; the stored list stays as it was.
    static constexpr std::string_view kUnreadableListKey = "friend/list unreadable";
    static constexpr std::size_t kMaxCodeLength = 64;

    // ---- shared by every instance (they survive scene loads)
    static inline bool isFirst = true;       // until the first instance goes: only then is the launch link read
    static inline int newFriendCount = 0;    // friends accepted since the counters were last reset
    static inline int newRequestCount = 0;   // requests received since then
    static int ChangeCount() { return newFriendCount + newRequestCount; }
    static void ResetChangeCount() { newFriendCount = newRequestCount = 0; }

    static constexpr std::size_t kMilestoneFriends = 5;  // friends taken above the player's best, and below it

    int timestamp = 0;                 // the server's timestamp of the last list, sent with the next request
    std::vector<FriendInfo> friends;   // every relation, best score first

    // ---- rank changes since they were last shown (a friend stands in at most one list of each kind)
    std::vector<FriendInfo> goUpHighFriends;     // passed the player's best score
    std::vector<FriendInfo> goDownHighFriends;   // the player passed their best score
    std::vector<FriendInfo> goUpTotalFriends;    // passed the player's total score
    std::vector<FriendInfo> goDownTotalFriends;  // the player passed their total score
    std::vector<FriendInfo> milestones;          // friends to pass in this run, lowest best score first
    bool isCoverEffectPlayed = false;  // the result's friend panel played its opening effect
    bool isCoverOpened = false;        // and opened its cover

    // ---- the device store
    void LoadData();
    // Renumbers every record to its position, stores them with the count and the timestamp, and flushes.
    void SaveData();
    // The save data was reset: no friends, timestamp 0, stored.
    void Reset();

    // ---- requests (each returns at once; the outcome reaches the friends screen later)
    void AddFriend(std::string code, std::string comment);
    // With isBackground, failures and error replies are not shown.
    void GetFriend(bool isSkipNotification, bool isBackground);
    void Accept(const FriendInfo& target);
    void Reject(const FriendInfo& target);
    void Remove(const FriendInfo& target);
    void SetNickname(const FriendInfo& info, std::string name);
    void ResendRequest(const FriendInfo& info, std::string comment);
    void CancelRequest(const FriendInfo& info);

    enum class Action { Add, List, Confirm, Reject, Remove, Nickname, Resend, Cancel };
    // What a request was about, kept until its reply (records are found again by playerIdx then: the list
    // may have been replaced meanwhile).
    struct PendingRequest {
        PendingRequest(Action action, std::string target = {}, std::string text = {}, bool isSkipNotification = false,
                       bool isBackground = false)
            : action(action), target(std::move(target)), text(std::move(text)),
              isSkipNotification(isSkipNotification), isBackground(isBackground) {}
        Action action = Action::List;
        std::string target;  // the other player's id, or the typed friend code for Add
        std::string text;    // the comment (Add, Resend) or the nickname
        bool isSkipNotification = false;
        bool isBackground = false;
    };
    void HandleReply(const PendingRequest& request, const ServerReply& reply);
    // The localisation key prefix of a request's errors ("friend/add ").
    static std::string_view ErrorPrefix(Action action);
    static const ServerRoute& RouteOf(Action action);

    // A friend list reply: the server's timestamp line, then records of twelve lines each (a shorter
    // remainder is ignored). Replaces the list, sorts and stores it and refreshes the screen. False when
    // the reply cannot be read (FriendListText::Parse): then the list stays as it was and the reason is
    // logged.
    bool ProcessData(std::string_view downloaded, bool isSkipNotification);
    // New friends and new requests of a list about to replace `friends`, for the friends button's badge.
    void CheckChange(const std::vector<FriendInfo>& tempList);
    // Who passed whom between `friends` and the list about to replace it, against the player's best and
    // total as the leaderboard knows them now and the last run's best before it and score.
    void CheckBreakRecord(const std::vector<FriendInfo>& tempList) { CheckBreakRecord(tempList, CurrentScores()); }
    // The player's numbers the rank changes are measured against.
    struct PlayerScores {
        std::uint64_t highscore = 0;   // best score now
        std::uint64_t totalscore = 0;  // total now
        std::uint64_t oldBest = 0;     // best before the last run (0 before any run)
        std::uint64_t runScore = 0;    // the last run's score (0 before any run)
    };
    static PlayerScores CurrentScores();
    void CheckBreakRecord(const std::vector<FriendInfo>& tempList, const PlayerScores& me);
    // One step of the result's friend panel: its opening effect, then each non-empty rank-change list in
    // turn (total up, total down, best up, best down), then the ranking with its cover opened. A step that
    // shows something makes the result sequence wait until the panel calls it on.
    void CheckFriend();
    // The friend section of a run's result.
    void FriendFromResult(std::string_view data) { ProcessData(data, false); }

    // ---- run milestones
    // The five best accepted friends at or above the player's best (display ranks 0 to 4) and the five best
    // at or below it (display rank -1), lowest best score first.
    void PrepareMilestone();
    void PrepareMilestone(std::uint64_t myHighscore);
    // The next milestone above `score`; the ones passed over are gone for the rest of the run.
    std::optional<FriendInfo> GetMilestone(std::uint64_t score);

    // ---- friend links ("floebolt:///?code=AB12CD", or the server's page "friend.php?code=AB12CD")
    // After one second, every "code" pair of the link's query opens the friends screen's add dialog.
    void onDeepLinkActivated(const std::string& url);
    // The friend codes a link carries, in order: the values of the pairs named "code" in the part after
    // the first "?" (up to a second one). Values that are empty, longer than kMaxCodeLength or hold other
    // than letters, digits, "-" and "_" are left out: links come from outside the game.
    static std::vector<std::string> FriendCodesOf(std::string_view url);

    // ---- the friend bonus of the heart refills (settings read on every use)
    int FriendCountForBonus() const;  // accepted friends
    int BonusMaxFriendCount() const;
    bool IsShowBonusHints() const { return FriendCountForBonus() < BonusMaxFriendCount(); }
    int FriendBonus_Video() const;
    int FriendBonus_Wait() const;
    void OnCalculateVideoBonus();
    void OnCalculateWaitBonus();

    // Records of the list with that id (none when absent).
    FriendInfo* Find(std::string_view playerIdx);

protected:
    void Init() override;
    void Awake() override;
    void OnDestroy() override;

private:
    void Send(PendingRequest request, std::initializer_list<std::string_view> values);
    engine::Routine RequestRoutine(engine::HttpRequest request, PendingRequest pending);
    engine::Routine LinkRoutine(std::string url);
    void ShowError(const PendingRequest& request, std::string_view key, std::vector<std::string> params = {});
    // The success action of an action's "0" (or other accepted) reply.
    void Succeed(const PendingRequest& request, const ServerReply& reply);
    void RemoveAll(std::string_view playerIdx);
    void AfterChange();  // stored, connecting panel closed, rows rebuilt

    engine::EventToken linkToken_ = 0;
    engine::EventToken checkFriendToken_ = 0;
    bool subscribedToResult_ = false;
    engine::EventToken videoBonusToken_ = 0;
    engine::EventToken waitBonusToken_ = 0;
    bool subscribedToLives_ = false;
};

}  // namespace TarnCore::Friend
