// The store on one PostgreSQL database that several server processes share. Each operation is one
// transaction on a connection of a small pool, at PostgreSQL's default isolation (read committed) with row
// locks where a value is read and written back: a result upload locks its player's row, so two uploads of
// one player take turns on any process, and the rank counts are changed by the same triggers as SQLite's,
// under the row locks of their nodes. A transaction that deadlocks is run again. Board reads run in one
// repeatable-read snapshot, as SQLite's readers do.
#pragma once

#include <string>

#include "server/store/postgres_database.h"
#include "server/store/store.h"

namespace server {

// A player number in at least seven digits, as the default names write it (printf's "%07d").
#define PG_SEVEN_DIGITS(id) "(CASE WHEN " id " < 10000000 THEN lpad(" id "::text, 7, '0') ELSE " id "::text END)"

class PostgresStore : public Store {
public:
    // Connects (`conninfo`: "postgresql://…"), applies the migrations and keeps up to `connections`
    // connections for the request threads; throws PostgresError when that fails.
    PostgresStore(const std::string& conninfo, int connections);

    int schemaVersion() const override { return schemaVersion_; }
    std::string ServerInfo(const std::string& key) override;

    std::optional<std::int64_t> CreatePlayer(const std::string& udid, const std::string& friendCode,
                                             std::int64_t now) override;
    std::optional<PlayerRecord> PlayerById(std::int64_t id) override;
    std::optional<PlayerRecord> PlayerByName(const std::string& nameKey) override;
    std::optional<PlayerRecord> PlayerByEmail(const std::string& email) override;
    std::optional<PlayerRecord> PlayerByFriendCode(const std::string& code) override;
    bool RenamePlayer(std::int64_t id, const std::string& name, const std::string& nameKey, std::int64_t now) override;
    bool SetPassword(std::int64_t id, const std::string& hash, const std::optional<std::string>& email,
                     std::int64_t now) override;
    bool SetFriendCode(std::int64_t id, const std::string& code, std::int64_t now) override;
    int SetAvatarIndex(std::int64_t id, int index, std::int64_t now) override;
    int SetAvatarPicture(std::int64_t id, std::span<const std::uint8_t> jpeg, std::int64_t now) override;
    std::optional<std::vector<std::uint8_t>> AvatarPicture(std::int64_t id) override;
    bool ApplySaveUpload(std::int64_t id, const SaveFields& uploaded, const std::string& digest, std::int64_t now) override;
    std::vector<std::pair<int, int>> PlayerFlags(std::int64_t id) override;
    int MergePlayerFlags(std::int64_t id, const std::vector<std::pair<int, int>>& flags, std::int64_t now) override;
    std::vector<std::pair<int, int>> PlayerEquipment(std::int64_t id) override;
    void AddPlayerEquipment(std::int64_t id, const std::vector<std::pair<int, int>>& items, std::int64_t now) override;

    void CreateSession(std::int64_t playerId, const std::string& keyHash, std::int64_t now,
                       const std::string& udid) override;
    std::optional<std::int64_t> TakeBackSession(const std::string& keyHash, const std::string& udid) override;
    void EndSessions(std::int64_t playerId, const std::string& keepKeyHash) override;
    std::optional<std::int64_t> UseSession(const std::string& keyHash, std::int64_t now,
                                           std::int64_t notUsedBefore) override;

    std::optional<std::int64_t> AddEmailCode(const std::string& email, int purpose, const std::string& codeHash,
                                             std::int64_t now, std::int64_t expiresAt, int resendSeconds) override;
    std::optional<EmailCodeRecord> LatestEmailCode(const std::string& email) override;
    bool TakeEmailCodeAttempt(std::int64_t codeId, int limit) override;
    void MarkEmailCodeVerified(std::int64_t codeId, std::int64_t now) override;
    bool UseEmailCode(std::int64_t codeId) override;

    std::optional<LoginFailureRecord> LoginFailure(const std::string& subject) override;
    void PutLoginFailure(const std::string& subject, const LoginFailureRecord& record, std::int64_t now) override;
    void ClearLoginFailure(const std::string& subject) override;
    bool CountLoginAttempt(const std::string& subject, std::int64_t now,
                           const std::function<bool(LoginFailureRecord&)>& change) override;

    bool CountFloods(const std::vector<FloodCount>& counts, std::int64_t now) override;

    // World boards (postgres_store_boards.cpp).
    ResultOutcome ApplyResult(const ResultUpload& upload, int topCount) override;
    PlayerBoard PlayerBoardOf(BoardKind kind, std::int64_t playerId, int topCount) override;
    std::vector<BoardRow> TopOfBoard(BoardKind kind, int count) override;
    BestStanding BestStandingOf(std::int64_t playerId, const std::string& digest) override;

    // The daily run (postgres_store_daily.cpp).
    std::int64_t DailySeed(const std::string& day, std::int64_t candidate, std::int64_t now) override;
    bool KeepDailyRun(const DailyRun& run) override;
    DailyStanding DailyStandingOf(const std::string& day, std::int64_t playerId) override;
    std::vector<BoardRow> TopOfDaily(const std::string& day, int count) override;
    std::optional<DailyGhost> DailyGhostFor(const std::string& day, std::int64_t playerId) override;

    // Friends (postgres_store_friends.cpp).
    std::vector<FriendRelation> FriendRelations(std::int64_t playerId, int limit) override;
    FriendChange RequestFriend(const FriendRequest& request) override;
    FriendChange AcceptFriend(std::int64_t playerId, std::int64_t otherId, std::int64_t pendingSince, int maxFriends,
                              std::int64_t now) override;
    FriendChange ResendFriendRequest(std::int64_t playerId, std::int64_t otherId, const std::string& comment,
                                     std::int64_t now, std::int64_t pendingSince, int maxPendingSent) override;
    bool EndFriendRelation(std::int64_t playerId, std::int64_t otherId, FriendEnding ending) override;
    bool SetFriendNickname(std::int64_t playerId, std::int64_t otherId, const std::string& nickname) override;

    // The operator's tools (postgres_store_operations.cpp).
    bool RemoveFromBoard(std::int64_t id, BoardKind kind, std::int64_t now) override;
    bool DeletePlayer(std::int64_t id) override;
    std::optional<std::int64_t> CreateTestPlayer(const std::string& friendCode, std::int64_t now) override;
    int DeleteTestPlayers() override;
    void EndSessions(std::int64_t id) override;
    PruneCounts Prune(const PruneCutoffs& cutoffs) override;
    std::int64_t DatabaseBytes() override;

private:
    template <class Key>
    std::optional<PlayerRecord> FindPlayer(std::string_view sql, const Key& key);
    std::optional<std::int64_t> InsertPlayer(const std::string& udid, const std::string& friendCode, std::int64_t now,
                                             bool isTest);

    PostgresPool pool_;
    int schemaVersion_ = 0;
};

}  // namespace server
