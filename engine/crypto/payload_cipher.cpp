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

std::optional<std::string> Decipher(std::string_view cipherText, std::span<const std::uint8_t> key,
                                    std::span<const std::uint8_t> iv, TextBytes encoding) {
    const auto raw = Base64Decode(cipherText);
    if (!raw) return std::nullopt;
    const auto plain = AesCbc::Decrypt(key, iv, *raw);
    if (!plain) return std::nullopt;
    return BytesToText(*plain, encoding);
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
    return Decipher(cipherText, key, iv, encoding_).value_or(std::string());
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
    auto text = Decipher(message, key, kZeroIv, encoding_);
    if (!text || !std::string_view(*text).starts_with(keys_.marker)) return std::string();
    text->erase(0, keys_.marker.size());
    return std::move(*text);
}

}  // namespace engine
