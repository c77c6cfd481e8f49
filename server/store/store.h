// What the services keep and ask for, independent of the database underneath: SQLite (one file, the
// default) or PostgreSQL (one database shared by several server processes). Whatever must hold across
// processes is kept here, and each operation is one step for every process. Each later service adds the
// operations it needs here and in both implementations.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "server/store/account_records.h"
#include "server/store/board_records.h"
#include "server/store/friend_records.h"
#include "server/store/operation_records.h"

namespace server {

// How old a session's recorded last use may grow before a use writes it again.
inline constexpr std::int64_t kSessionUseSeconds = 60;

class Store {
public:
    virtual ~Store() = default;

    // The schema version the store runs at.
    virtual int schemaVersion() const = 0;
    // A small value kept by the server about itself ("created_at"); empty when absent.
    virtual std::string ServerInfo(const std::string& key) = 0;

    // ---- players
    // A new player with its default name ("Tobble " and the number in at least seven digits), made in one
    // transaction; none when the friend code (or, in data from before names were checked, the name) is taken.
    virtual std::optional<std::int64_t> CreatePlayer(const std::string& udid, const std::string& friendCode, std::int64_t now) = 0;
    virtual std::optional<PlayerRecord> PlayerById(std::int64_t id) = 0;
    virtual std::optional<PlayerRecord> PlayerByName(const std::string& nameKey) = 0;  // by the name's key
    virtual std::optional<PlayerRecord> PlayerByEmail(const std::string& email) = 0; // any letter case
    virtual std::optional<PlayerRecord> PlayerByFriendCode(const std::string& code) = 0;  // exact
    // False when another player has the name (its key).
    virtual bool RenamePlayer(std::int64_t id, const std::string& name, const std::string& nameKey, std::int64_t now) = 0;
    // Sets the password hash and, when given, the e-mail; false when another player has that e-mail.
    virtual bool SetPassword(std::int64_t id, const std::string& hash, const std::optional<std::string>& email,
                             std::int64_t now) = 0;
    // False when another player has the code.
    virtual bool SetFriendCode(std::int64_t id, const std::string& code, std::int64_t now) = 0;
    // A built-in picture (index >= 0) or an uploaded JPEG; the new avatar version.
    virtual int SetAvatarIndex(std::int64_t id, int index, std::int64_t now) = 0;
    virtual int SetAvatarPicture(std::int64_t id, std::span<const std::uint8_t> jpeg, std::int64_t now) = 0;
    virtual std::optional<std::vector<std::uint8_t>> AvatarPicture(std::int64_t id) = 0;
    // Folds an uploaded save into the player's copy in one statement: counts and distance keep the larger
    // value. Scores are not taken from a save: the best and the total grow only through checked result
    // uploads. An upload whose digest equals the last applied one is a repeat and changes nothing (false).
    virtual bool ApplySaveUpload(std::int64_t id, const SaveFields& uploaded, const std::string& digest, std::int64_t now) = 0;
    // The player's unlock flags (number, value), by number.
    virtual std::vector<std::pair<int, int>> PlayerFlags(std::int64_t id) = 0;
    // Merges flags in one transaction, each keeping the larger value; the flag version goes up by one when
    // any value grew. The flag version after the merge.
    virtual int MergePlayerFlags(std::int64_t id, const std::vector<std::pair<int, int>>& flags, std::int64_t now) = 0;
    // The player's owned equipment (page, item), by page and item.
    virtual std::vector<std::pair<int, int>> PlayerEquipment(std::int64_t id) = 0;
    // Adds owned items (page, item) in one transaction; ownership is never taken away.
    virtual void AddPlayerEquipment(std::int64_t id, const std::vector<std::pair<int, int>>& items, std::int64_t now) = 0;

    // ---- sessions: only a hash of each session key is kept
    // `udid`: the device the session was given to.
    virtual void CreateSession(std::int64_t playerId, const std::string& keyHash, std::int64_t now,
                               const std::string& udid) = 0;
    // The session's player when the session was used after `notUsedBefore`; marks it used at `now` when
    // its last use is kSessionUseSeconds old or more, so a busy session costs one write a minute, not one
    // a request (its idle time is then counted up to that much early). An older session answers none but
    // is kept, so its device can take the account back (TakeBackSession).
    virtual std::optional<std::int64_t> UseSession(const std::string& keyHash, std::int64_t now,
                                                   std::int64_t notUsedBefore) = 0;
    // The player of a session given to `udid`, ending that session (expired or not); none when there is none.
    virtual std::optional<std::int64_t> TakeBackSession(const std::string& keyHash, const std::string& udid) = 0;
    // Ends every session of the player but the one given (empty: all of them).
    virtual void EndSessions(std::int64_t playerId, const std::string& keepKeyHash) = 0;

    // ---- e-mail codes
    // A new code for the address unless the newest code sent to it (any letter case) is less than
    // `resendSeconds` old (or from after `now`: a clock moved back); checked and added in one step, so
    // requests at once, to any server process, send one code. None when it is too soon.
    virtual std::optional<std::int64_t> AddEmailCode(const std::string& email, int purpose, const std::string& codeHash,
                                                     std::int64_t now, std::int64_t expiresAt, int resendSeconds) = 0;
    // The newest code sent to the address (any letter case).
    virtual std::optional<EmailCodeRecord> LatestEmailCode(const std::string& email) = 0;
    // Takes one of the code's `limit` attempts before the code is compared, in one step, so guesses sent at
    // once to several server processes cannot pass the limit; false when none is left.
    virtual bool TakeEmailCodeAttempt(std::int64_t codeId, int limit) = 0;
    // The code was right: marks it verified (the first time only) and gives the attempt back.
    virtual void MarkEmailCodeVerified(std::int64_t codeId, std::int64_t now) = 0;
    // Marks a code used; false when it already was (two requests racing for one code).
    virtual bool UseEmailCode(std::int64_t codeId) = 0;

    // ---- wrong-password counters
    virtual std::optional<LoginFailureRecord> LoginFailure(const std::string& subject) = 0;
    virtual void PutLoginFailure(const std::string& subject, const LoginFailureRecord& record, std::int64_t now) = 0;
    virtual void ClearLoginFailure(const std::string& subject) = 0;
    // Reads the subject's counter (zero when absent), lets `change` update it and writes it back, in one
    // transaction that other attempts at the subject wait for; when `change` answers false nothing is
    // written and the answer is false.
    virtual bool CountLoginAttempt(const std::string& subject, std::int64_t now,
                                   const std::function<bool(LoginFailureRecord&)>& change) = 0;

    // ---- flood counts: per key, a count in a fixed window that its first count starts
    // Counts one for every key, in one transaction; false, and nothing counted, when any key has reached
    // its limit in its current window. A window ends `windowSeconds` after it began, or when the clock is
    // back before its start.
    virtual bool CountFloods(const std::vector<FloodCount>& counts, std::int64_t now) = 0;

    // ---- world boards
    // Applies a checked result upload in one transaction, with the player's boards (`topCount` top rows)
    // before and after it; a run text counted before, or a running total not beyond the device's last
    // counted one, changes nothing (the outcome's verdicts say which).
    virtual ResultOutcome ApplyResult(const ResultUpload& upload, int topCount) = 0;
    virtual PlayerBoard PlayerBoardOf(BoardKind kind, std::int64_t playerId, int topCount) = 0;
    virtual std::vector<BoardRow> TopOfBoard(BoardKind kind, int count) = 0;
    // Whether the run text was counted before, and the player's verified best.
    virtual BestStanding BestStandingOf(std::int64_t playerId, const std::string& digest) = 0;
    // The world boards and their ranks (the friends' too) hold verified bests only unless this is set
    // (at start, before any request).
    void ListUnverifiedBests(bool list) { listUnverified_ = list; }

    // ---- the daily run
    // The day's seed: the one stored, else `candidate`, stored in the same step (every process agrees).
    virtual std::int64_t DailySeed(const std::string& day, std::int64_t candidate, std::int64_t now) = 0;
    // Keeps the run as the player's best of its day when it is higher (true) in one transaction.
    virtual bool KeepDailyRun(const DailyRun& run) = 0;
    virtual DailyStanding DailyStandingOf(const std::string& day, std::int64_t playerId) = 0;
    // The day's best runs (rank, name, score), best first, equal scores in account order.
    virtual std::vector<BoardRow> TopOfDaily(const std::string& day, int count) = 0;
    // The ghost for a player (0: none): the best run with a track of the day among its accepted friends,
    // else the day's best run with a track of anyone but the player.
    virtual std::optional<DailyGhost> DailyGhostFor(const std::string& day, std::int64_t playerId) = 0;

    // ---- friends: at most one relation per pair of players, whoever asked first; each change below is
    // one transaction, and none changes a relation the player is not part of.
    // The player's relations (friends and requests both ways): friends first, then by the time sent, the
    // newest first; at most `limit`.
    virtual std::vector<FriendRelation> FriendRelations(std::int64_t playerId, int limit) = 0;
    // A request from one player to another, within the limits (counted in the same transaction). When the
    // other player's unexpired request is waiting, both become friends (BecameFriends); an expired one is
    // replaced by this request. AlreadyFriends, AlreadySent, TooManyFriends, TooManySent, TargetFull.
    virtual FriendChange RequestFriend(const FriendRequest& request) = 0;
    // Accepts the request `otherId` sent to `playerId`: NotFound, Expired (sent before `pendingSince`),
    // TooManyFriends or TargetFull (either has `maxFriends` already), else Done.
    virtual FriendChange AcceptFriend(std::int64_t playerId, std::int64_t otherId, std::int64_t pendingSince,
                                      int maxFriends, std::int64_t now) = 0;
    // Sends the player's pending request again: a new time sent and comment. NotFound, or TooManySent when
    // an expired request would come back beyond `maxPendingSent`.
    virtual FriendChange ResendFriendRequest(std::int64_t playerId, std::int64_t otherId, const std::string& comment,
                                             std::int64_t now, std::int64_t pendingSince, int maxPendingSent) = 0;
    // Ends a request received (Reject), a request sent (Cancel) or a friendship (Remove) for both players;
    // false when there is no relation of that kind between them.
    virtual bool EndFriendRelation(std::int64_t playerId, std::int64_t otherId, FriendEnding ending) = 0;
    // The player's private nickname for the other player of a relation (empty clears it); false without one.
    virtual bool SetFriendNickname(std::int64_t playerId, std::int64_t otherId, const std::string& nickname) = 0;

    // ---- test accounts (the developer routes only): marked in the player's row when it is made, never later,
    // so no real player's account can become one.
    // A new player like CreatePlayer's, marked as a test account in the same transaction; it has no session.
    virtual std::optional<std::int64_t> CreateTestPlayer(const std::string& friendCode, std::int64_t now) = 0;
    // Deletes every test account with all that is kept for it (as DeletePlayer), in one transaction; a real
    // player keeps everything but its relations with test accounts. The number deleted.
    virtual int DeleteTestPlayers() = 0;

    // ---- the operator's tools
    // Takes a player off a board (its best-score row; its total set to 0); false when it was not on it.
    virtual bool RemoveFromBoard(std::int64_t id, BoardKind kind, std::int64_t now) = 0;
    // Deletes a player with all that is kept for it (sessions, flags, picture, board rows, the codes sent to
    // its address, its wrong-password counters); false when there is no such player.
    virtual bool DeletePlayer(std::int64_t id) = 0;
    virtual void EndSessions(std::int64_t id) = 0;
    // Deletes what has outlived its use, in one transaction.
    virtual PruneCounts Prune(const PruneCutoffs& cutoffs) = 0;
    // The bytes the database takes on disk (for SQLite the file and its write-ahead log).
    virtual std::int64_t DatabaseBytes() = 0;

protected:
    // The board the stores read for `kind`.
    BoardKind Listed(BoardKind kind) const { return kind == BoardKind::Best && listUnverified_ ? BoardKind::AnyBest : kind; }

private:
    bool listUnverified_ = false;
};

}  // namespace server
