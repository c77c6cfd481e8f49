// The one implementation behind the game's payload cipher copies; a copy differs only in how its plain
// text becomes bytes (UTF-8, or ASCII with "?") and in the additional keys its callers pass.
// The passphrase and marker come from GameSettings on every call, so a reload applies at once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/crypto/payload_cipher.h"
#include "game/online/game_settings.h"

template <engine::TextBytes Bytes>
class EncryptToolBase {
public:
    // Never fails for text input; the result holds no "+".
    static std::string Encode(std::string_view message, std::string_view addKey) { return Cipher().Encode(message, addKey); }
    // The empty text on any failure (malformed, truncated, foreign input, another addKey).
    static std::string Decode(std::string_view message, std::string_view addKey) { return Cipher().Decode(message, addKey); }
    // Raw steps: only the first 32 bytes of `key` and 16 of `iv` are used.
    static std::string EncryptString(std::string_view plainText, std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> iv) {
        return Cipher().EncryptString(plainText, key, iv);
    }
    static std::string DecryptString(std::string_view cipherText, std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> iv) {
        return Cipher().DecryptString(cipherText, key, iv);
    }

protected:
    EncryptToolBase() = default;

private:
    static engine::PayloadCipher Cipher() { return engine::PayloadCipher(GameSettings::Instance().cipher, Bytes); }
};
