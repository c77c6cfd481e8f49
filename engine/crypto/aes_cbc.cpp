/*
 * Enciphers and deciphers byte buffers through OpenSSL's EVP interface. The public methods only
 * forward: Encrypt and Decrypt go to Run, which writes to a new vector, and DecryptInPlace goes to
 * RunInPlace, which reuses the caller's. Both paths check lengths first, then set key and IV on
 * this thread's context, feed the data in one update, finish the padding and reset the context.
 */
#include "engine/crypto/aes_cbc.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace engine {
namespace {

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct CipherDeleter {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};

// One context per thread, reset per call: making a context and fetching the algorithm cost more than
// enciphering a short message.
EVP_CIPHER_CTX* ThreadContext() {
    thread_local std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    return ctx.get();
}

const EVP_CIPHER* Aes256Cbc() {
    // Fetched once for the process; a failed fetch is kept as null, so later calls fail too.
    static const std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr));
    return cipher.get();
}

// Deciphers in place: CBC decryption may write over its input when, as here, the buffer has room for a block.
bool RunInPlace(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv, std::vector<std::uint8_t>& buffer) {
    if (key.size() < AesCbc::kKeySize || iv.size() < AesCbc::kIvSize) return false;
    const std::size_t size = buffer.size();
    // The size limit keeps the length and the padded total within the int that EVP takes. Zero is
    // refused because padded cipher text has at least one block.
    if (size == 0 || size % AesCbc::kBlockSize != 0 || size > static_cast<std::size_t>(INT_MAX) - AesCbc::kBlockSize)
        return false;
    EVP_CIPHER_CTX* ctx = ThreadContext();
    const EVP_CIPHER* cipher = Aes256Cbc();
    if (!ctx || !cipher) return false;
    if (EVP_CipherInit_ex2(ctx, cipher, key.data(), iv.data(), 0, nullptr) != 1) return false;
    // Grow before taking data(), since resize may move the storage. For 32 bytes the buffer
    // becomes 48; the update gives 16 and holds the last block back, and the final step gives 0 to
    // 15 more.
    buffer.resize(size + AesCbc::kBlockSize);
    int written = 0;
    int last = 0;
    const bool ok = EVP_CipherUpdate(ctx, buffer.data(), &written, buffer.data(), static_cast<int>(size)) == 1 &&
                    EVP_CipherFinal_ex(ctx, buffer.data() + written, &last) == 1;
    // Reset before the result is looked at, so key state leaves the thread's context on failure as
    // well.
    EVP_CIPHER_CTX_reset(ctx);
    if (!ok) return false;
    buffer.resize(static_cast<std::size_t>(written + last));
    return true;
}

std::optional<std::vector<std::uint8_t>> Run(bool encrypt, std::span<const std::uint8_t> key,
                                             std::span<const std::uint8_t> iv, std::span<const std::uint8_t> in) {
    if (key.size() < AesCbc::kKeySize || iv.size() < AesCbc::kIvSize) return std::nullopt;
    if (in.size() > static_cast<std::size_t>(INT_MAX) - AesCbc::kBlockSize) return std::nullopt;
    // Only cipher text must come in whole blocks; plain text may have any length, even zero.
    if (!encrypt && (in.empty() || in.size() % AesCbc::kBlockSize != 0)) return std::nullopt;
    EVP_CIPHER_CTX* ctx = ThreadContext();
    const EVP_CIPHER* cipher = Aes256Cbc();
    if (!ctx || !cipher) return std::nullopt;
    if (EVP_CipherInit_ex2(ctx, cipher, key.data(), iv.data(), encrypt ? 1 : 0, nullptr) != 1) return std::nullopt;

    // Padding adds 1 to 16 bytes, so one spare block is enough: 16 bytes in give 32 out, 5 give
    // 16.
    std::vector<std::uint8_t> out(in.size() + AesCbc::kBlockSize);
    int written = 0;
    int last = 0;
    const bool ok = EVP_CipherUpdate(ctx, out.data(), &written, in.data(), static_cast<int>(in.size())) == 1 &&
                    EVP_CipherFinal_ex(ctx, out.data() + written, &last) == 1;
    EVP_CIPHER_CTX_reset(ctx);
    if (!ok) return std::nullopt;
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

}  // namespace

bool AesCbc::DecryptInPlace(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                            std::vector<std::uint8_t>& buffer) {
    return RunInPlace(key, iv, buffer);
}

std::optional<std::vector<std::uint8_t>> AesCbc::Encrypt(std::span<const std::uint8_t> key,
                                                         std::span<const std::uint8_t> iv,
                                                         std::span<const std::uint8_t> plain) {
    return Run(true, key, iv, plain);
}

std::optional<std::vector<std::uint8_t>> AesCbc::Decrypt(std::span<const std::uint8_t> key,
                                                         std::span<const std::uint8_t> iv,
                                                         std::span<const std::uint8_t> cipher) {
    return Run(false, key, iv, cipher);
}

}  // namespace engine
