/*
 * Turns a picture's text from the server into a file and reads it back, either as Base64 text or
 * as a decoded image. Save, Load and LoadImage each start at PathOf, which checks the key, so no
 * path is built from a key that fails IsSafeKey. An empty path is the sign to stop.
 */
#include "game/progression/avatar_files.h"

#include "engine/crypto/base64.h"
#include "engine/log/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folders.h"
#include "game/online/version_controller.h"

// A key can hold neither a dot nor a path separator, so it cannot lead out of the folder: "../a"
// fails at its first character.
bool AvatarFiles::IsSafeKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyLength) return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::filesystem::path AvatarFiles::PathOf(std::string_view key) {
    if (!IsSafeKey(key)) return {};
    const auto folder = TarnCore::Common::VersionController::ScratchFolder();
    // Without this test an empty folder would give a bare relative name such as "a.jpg", which
    // would land in the working directory.
    return folder.empty() ? folder : folder / (std::string(key) + ".jpg");
}

// "YQ" becomes "YQ==", and "ab-" becomes "ab-=", then "ab+=". The swaps are one for one, so the
// padded length still holds after them.
std::optional<std::vector<std::uint8_t>> AvatarFiles::DecodeServerBase64(std::string_view data) {
    std::string text(data);
    while (text.size() % 4 != 0) text.push_back('=');
    for (char& c : text) {
        if (c == '-') c = '+';
        else if (c == '~') c = '=';
    }
    return engine::Base64Decode(text);
}

bool AvatarFiles::Save(std::string_view key, std::string_view data) {
    const auto path = PathOf(key);
    if (path.empty()) {
        engine::Log::Warning("Avatar: refused a key that is not a plain file name");
        return false;
    }
    // Decoding comes before the disk is touched, so text that does not decode leaves an earlier
    // picture in place.
    const auto bytes = DecodeServerBase64(data);
    if (!bytes) {
        engine::Log::Warning("Avatar: the picture of " + std::string(key) + " is not Base64");
        return false;
    }
    // The version check makes the folder at launch; a game started straight into a scene may not have it.
    if (auto error = engine::EnsurePrivateFolder(path.parent_path())) {
        engine::Log::Warning("Avatar: cannot create " + path.parent_path().string() + ": " + *error);
        return false;
    }
    const std::string_view content(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (auto error = engine::WriteFileAtomically(path, content, 0600)) {
        engine::Log::Warning("Avatar: cannot write " + path.string() + ": " + *error);
        return false;
    }
    return true;
}

std::string AvatarFiles::Load(std::string_view key) {
    const auto path = PathOf(key);
    if (path.empty()) return {};
    const auto read = engine::ReadWholeFile(path, kMaxFileBytes);
    if (read.status != engine::FileReadResult::Status::Ok) return {};
    return engine::Base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(read.bytes.data()), read.bytes.size()));
}

std::optional<engine::DecodedImage> AvatarFiles::LoadImage(std::string_view key) {
    const auto path = PathOf(key);
    if (path.empty()) return std::nullopt;
    const auto read = engine::ReadWholeFile(path, kMaxFileBytes);
    // A failed read and a refused key give the same answer, so a caller cannot tell them apart.
    if (read.status != engine::FileReadResult::Status::Ok) return std::nullopt;
    return engine::DecodeJpeg(std::span(reinterpret_cast<const std::uint8_t*>(read.bytes.data()), read.bytes.size()));
}
