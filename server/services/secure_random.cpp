/*
 * Supplies random keys, codes and seeds from libsodium's generator, along with the hex digest and
 * the constant-time comparison. Keys and tokens are raw random bytes written as hex, while codes
 * are drawn character by character from an alphabet.
 */
#include "server/services/secure_random.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

#include "engine/crypto/sha256.h"

namespace server {
namespace {

void EnsureSodium() {
    // The static runs sodium_init once, even with several threads arriving together; a failure is
    // remembered and throws on each later call.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium cannot start");
}

std::string Hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0xF]);
    }
    return out;
}

std::string Draw(std::string_view alphabet, int length) {
    EnsureSodium();
    std::string out;
    for (int i = 0; i < length; ++i)
        out.push_back(alphabet[randombytes_uniform(static_cast<std::uint32_t>(alphabet.size()))]);
    return out;
}

}  // namespace

std::string SecureRandom::SessionKey() {
    EnsureSodium();
    std::array<unsigned char, 32> bytes;
    randombytes_buf(bytes.data(), bytes.size());
    return Hex(bytes.data(), bytes.size());
}

// The alphabet omits I, L, O, 0 and 1, which are easily misread.
std::string SecureRandom::FriendCode() { return Draw("ABCDEFGHJKMNPQRSTUVWXYZ23456789", 8); }

std::string SecureRandom::EmailCode() { return Draw("0123456789", 6); }

std::string SecureRandom::Token() {
    EnsureSodium();
    std::array<unsigned char, 16> bytes;
    randombytes_buf(bytes.data(), bytes.size());
    return Hex(bytes.data(), bytes.size());
}

std::string Sha256Hex(std::string_view text) {
    const auto digest = engine::Sha256(text);
    return Hex(digest.data(), digest.size());
}

bool EqualInConstantTime(std::string_view a, std::string_view b) {
    // sodium_memcmp takes one size for both buffers, so unequal lengths must return first.
    if (a.size() != b.size()) return false;
    EnsureSodium();
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The draw is 0 to 0x7ffffffe, so the seed is 1 to 0x7fffffff: never zero, and within a signed
// 32-bit number.
std::int64_t SecureRandom::RunSeed() { return std::int64_t{randombytes_uniform(0x7fffffffu)} + 1; }

}  // namespace server
