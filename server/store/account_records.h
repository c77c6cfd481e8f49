// The rows of the account tables as the services see them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace server {

// The server's copy of a player's progress (the fields of the save record the game receives).
struct SaveFields {
    std::int64_t fish = 0;
    std::int64_t bigFish = 0;
    std::int64_t snow = 0;
    std::int64_t allBonus = 0;
    double dist = 0;
    std::int64_t videoCount = 0;
    std::int64_t waitCount = 0;
    std::int64_t bestScore = 0;
    std::int64_t totalScore = 0;
    std::int64_t playCount = 0;
    std::int64_t worldHighRank = 99999999;
    std::int64_t worldTotalRank = 99999999;
};

struct PlayerRecord {
    std::int64_t id = 0;
    std::string name;
    std::string passwordHash;  // empty: no password yet
    std::string email;         // empty: none verified
    std::string friendCode;
    int avatar = 0;            // 0 or more: a built-in picture; -1: the uploaded picture
    int avatarVersion = 0;     // raised by every avatar change
    int flagVersion = 0;
    std::string lastSaveDigest;
    SaveFields save;
};

// An e-mail code (purpose 1: setting a first password, 0: a forgotten password).
struct EmailCodeRecord {
    std::int64_t id = 0;
    int purpose = 0;
    std::string codeHash;
    std::int64_t createdAt = 0;
    std::int64_t expiresAt = 0;
    int attempts = 0;
    std::optional<std::int64_t> verifiedAt;
    bool used = false;
};

// Wrong passwords counted for one subject (a name or an address).
struct LoginFailureRecord {
    int failures = 0;            // since the last pause
    int locks = 0;               // pauses so far; each one is twice as long
    std::int64_t lockedUntil = 0;
};

}  // namespace server
