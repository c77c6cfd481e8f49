// Avatar pictures as files: <data folder>/Temp/<key>.jpg, written from the server's Base64 form. A key must
// be a plain file name of letters, digits, "_" and "-" (friends' keys carry ids that come from the server).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/jpeg_image.h"

struct AvatarFiles {
    static constexpr std::size_t kMaxKeyLength = 64;
    static constexpr std::size_t kMaxFileBytes = 4 << 20;

    static bool IsSafeKey(std::string_view key);
    // The key's file; empty for an unsafe key or without a data folder.
    static std::filesystem::path PathOf(std::string_view key);

    // The server's form to bytes: "=" appended to a multiple of 4, "-" read as "+", "~" as "=". None when
    // it is not Base64 then.
    static std::optional<std::vector<std::uint8_t>> DecodeServerBase64(std::string_view data);

    // Decodes `data` and replaces the key's file (crash-safe); false, with a warning, for an unsafe key,
    // text that is not Base64 or a file that cannot be written.
    static bool Save(std::string_view key, std::string_view data);
    // The file's bytes as standard Base64; empty when there is no such file.
    static std::string Load(std::string_view key);
    // The picture of the file, or none when it does not exist or does not decode.
    static std::optional<engine::DecodedImage> LoadImage(std::string_view key);
};
