#include "server/services/flood_guard.h"

#include <chrono>

namespace server {
namespace {

std::int64_t SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

FloodGuard::FloodGuard(const FloodLimits& limits, Clock clock)
    : limits_(limits), clock_(clock ? std::move(clock) : Clock(&SystemSeconds)) {}

FloodGuard::Window* FloodGuard::Current(const std::string& key, std::int64_t now, std::int64_t seconds) {
    auto it = counts_.find(key);
    if (it == counts_.end()) {
        if (counts_.size() >= kMaxKeys) {
            std::erase_if(counts_, [&](const auto& entry) { return now - entry.second.start >= entry.second.seconds; });
            if (counts_.size() >= kMaxKeys) return nullptr;
        }
        it = counts_.emplace(key, Window{now, 0, seconds}).first;
    }
    Window& window = it->second;
    // A clock moved back starts a new window too, rather than freezing the old one.
    if (now - window.start >= seconds || now < window.start) window = Window{now, 0, seconds};
    return &window;
}

bool FloodGuard::AllowAccount(std::string_view address) {
    std::lock_guard lock(mutex_);
    Window* window = Current("account:" + std::string(address), clock_());
    if (!window || window->count >= limits_.accountsPerAddress) return false;
    ++window->count;
    return true;
}

bool FloodGuard::AllowMail(std::string_view address, std::string_view target) {
    std::lock_guard lock(mutex_);
    const std::int64_t now = clock_();
    Window* from = Current("mail-from:" + std::string(address), now);
    Window* to = from ? Current("mail-to:" + LowerAscii(target), now) : nullptr;
    if (!from || !to || from->count >= limits_.mailsPerAddress || to->count >= limits_.mailsPerTarget) return false;
    ++from->count;
    ++to->count;
    return true;
}

bool FloodGuard::AllowFriendRequest(std::int64_t playerId, int perDay) {
    std::lock_guard lock(mutex_);
    Window* window = Current("friend-request:" + std::to_string(playerId), clock_(), 86400);
    if (!window || window->count >= perDay) return false;
    ++window->count;
    return true;
}

}  // namespace server
