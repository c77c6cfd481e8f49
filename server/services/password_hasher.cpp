/*
 * Wraps libsodium's password functions, taking a HashGate turn around each costly computation.
 * Hash and Verify can therefore throw ServerBusy.
 */
#include "server/services/password_hasher.h"

#include <sodium.h>

#include "server/services/hash_gate.h"

#include <mutex>
#include <stdexcept>

namespace server {

std::string PasswordHasher::Hash(std::string_view password) const {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    const HashGate::Turn turn;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), static_cast<unsigned long long>(opsLimit_),
                              static_cast<std::size_t>(memoryKiB_) * 1024, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

bool PasswordHasher::Verify(std::string_view hash, std::string_view password) {
    // libsodium reads the hash as a null-terminated string, so it must leave room for the
    // terminator in the zeroed buffer below.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES || sodium_init() < 0) return false;
    char text[crypto_pwhash_STRBYTES] = {};
    hash.copy(text, hash.size());
    const HashGate::Turn turn;
    return crypto_pwhash_str_verify(text, password.data(), password.size()) == 0;
}

void PasswordHasher::VerifyNothing(std::string_view password) const {
    static std::once_flag once;
    static std::string dummy;
    // Made once, with the cost of the first caller; if Hash throws, call_once lets a later call
    // try again. Hash has given back its turn before Verify takes one, so a limit of one cannot
    // block itself.
    std::call_once(once, [&] { dummy = Hash("no account has this password"); });
    Verify(dummy, password);
}

}  // namespace server
