// Slows down password guessing: wrong passwords are counted per subject (the account's name, the peer's
// address); once a subject reaches its limit its logins pause, first for loginLockSeconds, then twice as
// long after every further limit reached, up to loginLockMaxSeconds. A right password clears the count of
// the name; an address keeps its count until its pause ends.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "server/server_config.h"
#include "server/store/store.h"

namespace server {

class LoginLimiter {
public:
    LoginLimiter(Store& store, const AccountLimits& limits) : store_(store), limits_(limits) {}

    static std::string NameSubject(std::string_view name);        // "name:" + the name in lower case (ASCII)
    static std::string AddressSubject(std::string_view address);  // "addr:" + the address
    static std::string PlayerSubject(std::int64_t id);            // "player:" + id (password changes)

    // Whether the subject's logins are paused at `now`.
    bool IsLocked(const std::string& subject, std::int64_t now);
    // Counts one wrong password; `limit` is the subject's limit.
    void Fail(const std::string& subject, int limit, std::int64_t now);
    void Succeed(const std::string& subject);

private:
    Store& store_;
    const AccountLimits& limits_;
    std::mutex mutex_;  // a count is read, changed and written back as one step
};

}  // namespace server
