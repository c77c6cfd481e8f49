/*
 * Hashes a byte string in one OpenSSL call, returning the 32-byte digest by value.
 */
#include "engine/crypto/sha256.h"

#include <openssl/evp.h>

namespace engine {

Sha256Digest Sha256(std::string_view data) {
    Sha256Digest digest{};
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr);
    return digest;
}

}  // namespace engine
