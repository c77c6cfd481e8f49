// Slows down password guessing: attempts are counted per subject (an account's name together with the
// address the attempt comes from; an account for password changes). Every attempt is counted before the
// password is checked, in one step with the check of the pause (one store transaction), so concurrent
// guesses, also to several server processes on one database, cannot pass the limit. Once a subject
// reaches its limit its attempts pause, first for loginLockSeconds, then twice as long after every further
// limit reached, up to loginLockMaxSeconds; a right password clears the count. Because
// the address is part of the subject, guesses from elsewhere never pause the owner's own logins.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/server_config.h"
#include "server/store/store.h"

namespace server {

class LoginLimiter {
public:
    LoginLimiter(Store& store, const AccountLimits& limits) : store_(store), limits_(limits) {}

    // "name:" + the name's key + " from " + the address.
    static std::string NameSubject(std::string_view nameKey, std::string_view address);
    static std::string PlayerSubject(std::int64_t id);  // "player:" + id (password changes)

    // Counts an attempt; false (and not counted) while the subject's attempts are paused at `now`.
    bool TryAttempt(const std::string& subject, int limit, std::int64_t now);
    // The password was right: the count starts again.
    void Succeed(const std::string& subject);

private:
    Store& store_;
    const AccountLimits& limits_;
};

}  // namespace server
