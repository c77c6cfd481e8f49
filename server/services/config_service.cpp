/*
 * Collects the newest published copy of each table above a client's version and joins them into
 * one delivery text. Delivery scans the version folders and picks the files, then Enciphered turns
 * each into a ciphered line, from the cache while the file is unchanged. CheckPublished runs the
 * same path from version 0, so it fails on the same files a new client's request would. The mutex
 * guards only the cache, not the file reading.
 */
#include "server/services/config_service.h"

#include <charconv>
#include <optional>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace server {
namespace {

constexpr std::uintmax_t kMaxTableBytes = 1 << 20;

// The whole folder name must be a positive number: "12" gives 12, while "v2", "1.5", "0", "-3" and
// a number too large for int are passed over.
std::optional<int> FolderVersion(const std::filesystem::path& folder) {
    const std::string name = folder.filename().string();
    int version = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), version);
    if (name.empty() || error != std::errc() || end != name.data() + name.size() || version <= 0) return std::nullopt;
    return version;
}

}  // namespace

ConfigService::ConfigService(std::filesystem::path tablesDir, engine::PayloadCipherKeys cipher)
    : tablesDir_(std::move(tablesDir)), cipher_(std::move(cipher)) {}

// Keeping ";" and line breaks out of names matters because Delivery uses them to separate its
// entries.
bool ConfigService::IsPublishableName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool ConfigService::LooksCiphered(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    // The line breaks at the end are already stripped, so one left inside the text, or a comma,
    // marks it as a plain table.
    if (text.size() < 4) return false;
    for (char c : text) {
        const bool base64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                            c == '/' || c == '=' || c == '-';
        if (!base64) return false;
    }
    return true;
}

void ConfigService::CheckPublished() { (void)Delivery(0); }

std::string ConfigService::Delivery(int version) {
    namespace fs = std::filesystem;
    // name -> (version, file) of the newest copy published after `version`
    std::map<std::string, std::pair<int, fs::path>> newest;
    // Starting from the asked version keeps the answer from going backwards: a client at 7 with
    // folders up to 5 gets "7".
    int latest = version;
    std::error_code ec;
    if (fs::is_directory(tablesDir_, ec)) {
        for (const auto& folder : fs::directory_iterator(tablesDir_)) {
            const auto folderVersion = FolderVersion(folder.path());
            if (!folderVersion || *folderVersion <= version || !folder.is_directory()) continue;
            latest = std::max(latest, *folderVersion);
            for (const auto& file : fs::directory_iterator(folder.path())) {
                if (!file.is_regular_file() || file.path().extension() != ".csv") continue;
                const std::string name = file.path().stem().string();
                if (!IsPublishableName(name)) continue;
                auto& slot = newest[name];
                // Directory order is unspecified, so versions are compared rather than the last
                // one seen kept. With A and B in folder 3 and A again in folder 5, a client at 2
                // gets A from 5 and B from 3, under version 5.
                if (slot.second.empty() || slot.first < *folderVersion) slot = {*folderVersion, file.path()};
            }
        }
    }

    std::string text = std::to_string(latest);
    for (const auto& [name, entry] : newest) {
        text.push_back('\n');
        text.append(name);
        text.push_back(';');
        text.append(Enciphered(name, entry.second));
    }
    return text;
}

std::string ConfigService::Enciphered(const std::string& name, const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    // Time and size are taken before the content is read. If the file is replaced in between, the
    // cached entry carries the old stamp, and a later call that sees the new one reads again.
    const auto modified = fs::last_write_time(file);
    const auto size = fs::file_size(file);
    if (size > kMaxTableBytes) throw std::runtime_error("the published table " + file.string() + " is too large");
    {
        // The lock is released before reading and ciphering, so a slow file does not hold up other
        // requests. Two callers may then do the same work, and the later one overwrites the entry.
        std::lock_guard lock(mutex_);
        const auto it = cache_.find(file);
        if (it != cache_.end() && it->second.modified == modified && it->second.size == size) return it->second.ciphered;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the published table " + file.string());
    std::stringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    const engine::PayloadCipher cipher(cipher_, engine::TextBytes::Utf8);
    std::string ciphered;
    if (LooksCiphered(text)) {
        // A copy already ciphered (such as the game's built-in one) goes out as it is, when the game can
        // read it: under another passphrase it would reach every game as no table at all.
        std::string line = text;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        // The table name is the cipher key here, so the check covers the name as well as the
        // passphrase.
        if (cipher.Decode(line, name).empty())
            throw std::runtime_error("the published table " + file.string() +
                                     " is ciphered, but not with this server's cipherPassphrase");
        ciphered = line;
    } else {
        ciphered = cipher.Encode(text, name);
    }
    std::lock_guard lock(mutex_);
    cache_[file] = {modified, size, ciphered};
    return ciphered;
}

}  // namespace server
