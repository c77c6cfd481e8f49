#include "server/services/login_limiter.h"

#include <algorithm>

namespace server {

std::string LoginLimiter::NameSubject(std::string_view name) {
    std::string subject = "name:";
    for (char c : name) subject.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return subject;
}

std::string LoginLimiter::AddressSubject(std::string_view address) { return "addr:" + std::string(address); }

std::string LoginLimiter::PlayerSubject(std::int64_t id) { return "player:" + std::to_string(id); }

bool LoginLimiter::IsLocked(const std::string& subject, std::int64_t now) {
    std::lock_guard lock(mutex_);
    const auto record = store_.LoginFailure(subject);
    return record && record->lockedUntil > now;
}

void LoginLimiter::Fail(const std::string& subject, int limit, std::int64_t now) {
    std::lock_guard lock(mutex_);
    LoginFailureRecord record = store_.LoginFailure(subject).value_or(LoginFailureRecord{});
    if (record.lockedUntil > now) return;  // paused already: a refused attempt does not count again
    if (++record.failures >= limit) {
        // Pause for base * 2^locks, without overflowing on a long history.
        std::int64_t seconds = limits_.loginLockSeconds;
        for (int i = 0; i < record.locks && seconds < limits_.loginLockMaxSeconds; ++i) seconds *= 2;
        seconds = std::min<std::int64_t>(seconds, limits_.loginLockMaxSeconds);
        record.lockedUntil = now + seconds;
        record.failures = 0;
        ++record.locks;
    }
    store_.PutLoginFailure(subject, record, now);
}

void LoginLimiter::Succeed(const std::string& subject) {
    std::lock_guard lock(mutex_);
    store_.ClearLoginFailure(subject);
}

}  // namespace server
