/*
 * Writes and reads back the enciphered texts of a result upload. A run text carries its own key,
 * the end time, spliced into the ciphertext, so reading it means trying each possible length of
 * that time until one deciphers. Signing again for another account reads the text, swaps one field
 * and builds it anew under the same end time.
 */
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
    // A position beyond the end would make insert throw, hence the minimum above.
    cipher.insert(at, time);
    return cipher;
}

std::optional<SignedRun> ReadSignedRunText(std::string_view data) {
    if (data.size() <= kSplicePosition) return std::nullopt;
    const std::string_view rest = data.substr(kSplicePosition);
    // At least one character must remain after the time, so the loop also stops at the end of a
    // short text.
    for (std::size_t digits = 1; digits <= kMaxDigits && digits < rest.size(); ++digits) {
        const std::string_view time = rest.substr(0, digits);
        int endTime = 0;
        const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), endTime);
        if (error != std::errc() || end != time.data() + time.size()) continue;
        // Rejects forms such as "007", which parses as 7 but would have been written "7".
        if (std::to_string(endTime) != time) continue;  // only the form BuildSignedRunText writes
        std::string cipher(data.substr(0, kSplicePosition));
        cipher.append(rest.substr(digits));
        // With 44 cipher characters and a ten-digit time the data has 54: taking out 9 digits
        // leaves 45, which is skipped, while 10 leave 44, which is tried.
        if (cipher.size() % 4 != 0) continue;
        std::string plain = TarnCore::Leaderboard::EncryptTool::Decode(cipher, time);
        if (!plain.empty()) return SignedRun{endTime, std::move(plain)};
    }
    return std::nullopt;
}

std::string BuildTotalText(int theme, int character, std::uint64_t increment, int accountID, std::string_view device,
                           std::uint64_t sequence, float distance) {
    char distanceText[32];
    // to_chars ignores the locale, so the decimal sign can't become a comma and split the field;
    // it writes no terminator, so written.ptr marks the end.
    const auto written = std::to_chars(distanceText, distanceText + sizeof distanceText, distance);
    const std::string amount = std::to_string(increment);
    const std::string plain = std::to_string(theme) + "," + std::to_string(character) + "," + amount + "," +
                              std::to_string(accountID) + "," + std::string(device) + "," + std::to_string(sequence) +
                              "," + std::string(distanceText, written.ptr);
    // The increment is both the third field and the additional key.
    return TarnCore::Leaderboard::EncryptTool::Encode(plain, amount);
}

std::optional<std::string> ResignRunText(std::string_view data, int accountID) {
    const auto run = ReadSignedRunText(data);
    if (!run) return std::nullopt;
    // The account is the fifth of the nine fields.
    std::size_t start = 0;
    // After four passes start is just behind the fourth comma: in "a,b,c,d,7,e" it is 8 and the
    // next comma is at 9.
    for (int i = 0; i < 4; ++i) {
        start = run->plainText.find(',', start);
        if (start == std::string::npos) return std::nullopt;
        ++start;
    }
    const std::size_t end = run->plainText.find(',', start);
    if (end == std::string::npos) return std::nullopt;
    std::string plain = run->plainText;
    plain.replace(start, end - start, std::to_string(accountID));
    return BuildSignedRunText(plain, run->endTime);
}
