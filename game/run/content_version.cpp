/*
 * Turns the content files that decide a run into a short version string. ContentVersionFiles
 * settles which files count and in what order, and ContentVersion hashes them in that order,
 * giving up with an error at the first one it cannot read.
 */
#include "game/run/content_version.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/crypto/sha256.h"

std::vector<std::string> ContentVersionFiles(const std::filesystem::path& contentFolder) {
    std::vector<std::string> files = {"levels.json", "patterns.json"};
    std::vector<std::string> themes;
    // With an error code, a themes folder that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(contentFolder / "themes", error)) {
        std::error_code kind;
        if (entry.is_regular_file(kind) && entry.path().extension() == ".json")
            themes.push_back("themes/" + entry.path().filename().string());
    }
    // Directory order is unspecified, so without the sort equal content could give different
    // versions.
    std::sort(themes.begin(), themes.end());
    files.insert(files.end(), themes.begin(), themes.end());
    return files;
}

ContentVersionResult ContentVersion(const std::filesystem::path& contentFolder) {
    ContentVersionResult result;
    // Each file as its name, its length and its bytes, so no two different sets of files read the same.
    std::string hashed;
    for (const std::string& name : ContentVersionFiles(contentFolder)) {
        std::ifstream in(contentFolder / name, std::ios::binary);
        std::ostringstream bytes;
        if (in) bytes << in.rdbuf();
        if (!in || in.bad()) {
            result.error = (contentFolder / name).string() + ": cannot be read";
            return result;
        }
        const std::string text = bytes.str();
        hashed += name + "\n" + std::to_string(text.size()) + "\n" + text;
    }
    const engine::Sha256Digest digest = engine::Sha256(hashed);
    constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < 8; ++i) {
        // High half first: a byte of 0x3a adds "3" and then "a".
        result.version += kHex[digest[i] >> 4];
        result.version += kHex[digest[i] & 15];
    }
    return result;
}
