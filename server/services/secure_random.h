// Secrets and codes from the operating system's cryptographic random source (libsodium).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

struct SecureRandom {
    // 32 random bytes as 64 lower-case hex digits: a session key.
    static std::string SessionKey();
    // Eight characters from an alphabet without look-alikes (no 0/O, 1/I/L): a friend code.
    static std::string FriendCode();
    // Six decimal digits, uniformly drawn: an e-mail code.
    static std::string EmailCode();
    // 16 random bytes as hex: for file names that must not be guessed or collide.
    static std::string Token();
    // A run seed from 1 to 2^31 - 1, uniformly drawn: the daily run's, not known before it is drawn.
    static std::int64_t RunSeed();
};

// SHA-256 of a text as lower-case hex (how session keys and e-mail codes are kept).
std::string Sha256Hex(std::string_view text);

// Compares two texts in time that does not depend on where they differ.
bool EqualInConstantTime(std::string_view a, std::string_view b);

}  // namespace server
