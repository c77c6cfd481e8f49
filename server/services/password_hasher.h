// Password hashes: Argon2id (libsodium), with the cost the operator sets. The hash text carries its own
// parameters, so a change of cost applies to new hashes and old ones still verify.
#pragma once

#include <string>
#include <string_view>

namespace server {

class PasswordHasher {
public:
    PasswordHasher(int opsLimit, int memoryKiB) : opsLimit_(opsLimit), memoryKiB_(memoryKiB) {}

    // The encoded Argon2id hash; throws std::runtime_error when the system is out of memory.
    std::string Hash(std::string_view password) const;
    // Whether `password` matches `hash`; false for an empty or malformed hash.
    static bool Verify(std::string_view hash, std::string_view password);
    // Spends the time of a verification without any account: a wrong name answers as slowly as a wrong
    // password, so timing does not tell which names exist.
    void VerifyNothing(std::string_view password) const;

private:
    int opsLimit_;
    int memoryKiB_;
};

}  // namespace server
