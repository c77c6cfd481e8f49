#include "game/online/signed_run_text.h"

#include <charconv>

#include "game/online/leaderboard_encrypt_tool.h"

namespace {

constexpr std::size_t kSplicePosition = 32;
constexpr std::size_t kMaxDigits = 11;  // a sign and ten digits

}  // namespace

std::string BuildSignedRunText(std::string_view plainText, int endTime) {
    const std::string time = std::to_string(endTime);
    std::string cipher = TarnCore::Leaderboard::EncryptTool::Encode(plainText, time);
    // The ciphertext of nine fields and the marker is never shorter than 44 characters.
    const std::size_t at = std::min(kSplicePosition, cipher.size());
    cipher.insert(at, time);
    return cipher;
}

std::optional<SignedRun> ReadSignedRunText(std::string_view data) {
    if (data.size() <= kSplicePosition) return std::nullopt;
    const std::string_view rest = data.substr(kSplicePosition);
    for (std::size_t digits = 1; digits <= kMaxDigits && digits < rest.size(); ++digits) {
        const std::string_view time = rest.substr(0, digits);
        int endTime = 0;
        const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), endTime);
        if (error != std::errc() || end != time.data() + time.size()) continue;
        if (std::to_string(endTime) != time) continue;  // only the form BuildSignedRunText writes
        std::string cipher(data.substr(0, kSplicePosition));
        cipher.append(rest.substr(digits));
        if (cipher.size() % 4 != 0) continue;
        std::string plain = TarnCore::Leaderboard::EncryptTool::Decode(cipher, time);
        if (!plain.empty()) return SignedRun{endTime, std::move(plain)};
    }
    return std::nullopt;
}
