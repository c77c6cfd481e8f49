#include "engine/crypto/payload_cipher.h"

#include <array>
#include <optional>

#include "engine/crypto/aes_cbc.h"
#include "engine/crypto/base64.h"

namespace engine {
namespace {

constexpr std::array<std::uint8_t, AesCbc::kIvSize> kZeroIv{};

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The deciphered bytes of Base64 text, or none.
std::optional<std::vector<std::uint8_t>> DecipherBytes(std::string_view cipherText, std::span<const std::uint8_t> key,
                                                       std::span<const std::uint8_t> iv) {
    auto bytes = Base64Decode(cipherText);
    if (!bytes || !AesCbc::DecryptInPlace(key, iv, *bytes)) return std::nullopt;
    return bytes;
}

}  // namespace

Sha256Digest PayloadCipher::DeriveKey(std::string_view passphrase, std::string_view addKey) {
    // Most calls repeat the key text of the call before (one table, one route), so the last one is kept.
    struct Last {
        std::string keyText;
        Sha256Digest key{};
        bool valid = false;
    };
    thread_local Last last;
    const std::size_t size = passphrase.size() + addKey.size();
    if (last.valid && last.keyText.size() == size && std::string_view(last.keyText).substr(0, passphrase.size()) == passphrase &&
        std::string_view(last.keyText).substr(passphrase.size()) == addKey)
        return last.key;
    last.keyText.assign(passphrase);
    last.keyText.append(addKey);
    last.key = Sha256(last.keyText);
    last.valid = true;
    return last.key;
}

std::string PayloadCipher::EncryptString(std::string_view plainText, std::span<const std::uint8_t> key,
                                         std::span<const std::uint8_t> iv) const {
    const std::string bytes = TextToBytes(plainText, encoding_);
    const auto cipher = AesCbc::Encrypt(key, iv, Bytes(bytes));
    return cipher ? Base64Encode(*cipher) : std::string();
}

std::string PayloadCipher::DecryptString(std::string_view cipherText, std::span<const std::uint8_t> key,
                                         std::span<const std::uint8_t> iv) const {
    const auto bytes = DecipherBytes(cipherText, key, iv);
    return bytes ? BytesToText(*bytes, encoding_) : std::string();
}

std::string PayloadCipher::Encode(std::string_view message, std::string_view addKey) const {
    const Sha256Digest key = DeriveKey(keys_.passphrase, addKey);
    std::string plain;
    plain.reserve(keys_.marker.size() + message.size());
    plain.append(keys_.marker);
    plain.append(message);
    const std::string bytes = TextToBytes(plain, encoding_);
    const auto cipher = AesCbc::Encrypt(key, kZeroIv, Bytes(bytes));
    // The transport form: "-" stands for "+"; "/" and "=" stay.
    return cipher ? Base64Encode(*cipher, '-') : std::string();
}

std::string PayloadCipher::Decode(std::string_view message, std::string_view addKey) const {
    // Base64Decode reads "-" as "+", so both transport and standard forms are accepted.
    const Sha256Digest key = DeriveKey(keys_.passphrase, addKey);
    const auto bytes = DecipherBytes(message, key, kZeroIv);
    if (!bytes) return std::string();
    // The marker is ASCII, so it can be compared on the bytes before they become text.
    const std::string_view raw(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!raw.starts_with(keys_.marker)) return std::string();
    return BytesToText(std::span(*bytes).subspan(keys_.marker.size()), encoding_);
}

}  // namespace engine
