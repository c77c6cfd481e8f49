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
    static const std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr));
    return cipher.get();
}

std::optional<std::vector<std::uint8_t>> Run(bool encrypt, std::span<const std::uint8_t> key,
                                             std::span<const std::uint8_t> iv, std::span<const std::uint8_t> in) {
    if (key.size() < AesCbc::kKeySize || iv.size() < AesCbc::kIvSize) return std::nullopt;
    if (in.size() > static_cast<std::size_t>(INT_MAX) - AesCbc::kBlockSize) return std::nullopt;
    if (!encrypt && (in.empty() || in.size() % AesCbc::kBlockSize != 0)) return std::nullopt;
    EVP_CIPHER_CTX* ctx = ThreadContext();
    const EVP_CIPHER* cipher = Aes256Cbc();
    if (!ctx || !cipher) return std::nullopt;
    if (EVP_CipherInit_ex2(ctx, cipher, key.data(), iv.data(), encrypt ? 1 : 0, nullptr) != 1) return std::nullopt;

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
