/*
 * Keeps failures, locks and the end of the pause per subject in the store. TryAttempt decides
 * inside a callback that CountLoginAttempt runs on the record, so reading and changing it stay one
 * step.
 */
#include "server/services/login_limiter.h"

#include <algorithm>

namespace server {

std::string LoginLimiter::NameSubject(std::string_view nameKey, std::string_view address) {
    return "name:" + std::string(nameKey) + " from " + std::string(address);
}

std::string LoginLimiter::PlayerSubject(std::int64_t id) { return "player:" + std::to_string(id); }

bool LoginLimiter::TryAttempt(const std::string& subject, int limit, std::int64_t now) {
    return store_.CountLoginAttempt(subject, now, [&](LoginFailureRecord& record) {
        if (record.lockedUntil > now) return false;
        if (++record.failures >= limit) {
            // This attempt is the last before the pause: base * 2^locks, without overflowing on a long history.
            std::int64_t seconds = limits_.loginLockSeconds;
            // With a base of 60, a maximum of 900 and 5 earlier locks, this goes 120, 240, 480,
            // 960 and stops; the next line cuts it to 900.
            for (int i = 0; i < record.locks && seconds < limits_.loginLockMaxSeconds; ++i) seconds *= 2;
            seconds = std::min<std::int64_t>(seconds, limits_.loginLockMaxSeconds);
            record.lockedUntil = now + seconds;
            record.failures = 0;
            ++record.locks;
        }
        return true;
    });
}

void LoginLimiter::Succeed(const std::string& subject) {
    store_.ClearLoginFailure(subject);
}

}  // namespace server
