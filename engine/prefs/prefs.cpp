/*
 * Holds the preferences in memory, filled from one file at construction and written back whole by
 * Save. Load reads and decodes the file; a failure of either step goes to SetAside, which empties
 * the store and tries to move the file away. Setting and deleting raise dirty_ only when something
 * really changes. Save does nothing while that flag is down and lowers it only after a successful
 * write, and getters never touch the disk.
 */
#include "engine/prefs/prefs.h"

#include <sys/stat.h>

#include <bit>
#include <cstdint>
#include <cstdio>

#include "engine/log/log.h"
#include "engine/platform/atomic_file.h"

namespace engine {
namespace {

// Far above anything the game stores; a bigger file is not ours.
constexpr std::size_t kMaxStoreBytes = 256u << 20;

// Uses lstat, so a symbolic link whose target is gone still counts as a taken name.
bool PathExists(const std::filesystem::path& p) {
    struct stat info {};
    return ::lstat(p.c_str(), &info) == 0;
}

bool SameValue(const PrefsValue& a, const PrefsValue& b) {
    // A change of type is a change of value, even from int 1 to float 1. The check also guarantees
    // that b holds a float in the comparison below.
    if (a.index() != b.index()) return false;
    // Floats compare by their bits, so 0 and -0 differ and a NaN equals itself: a store that would be written
    // the same counts as unchanged.
    if (const float* f = std::get_if<float>(&a)) return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

Prefs::Prefs(std::filesystem::path folder) : folder_(std::move(folder)), path_(folder_ / std::string(kFileName)) {
    Load();
}

void Prefs::Load() {
    FileReadResult file = ReadWholeFile(path_, kMaxStoreBytes);
    if (file.status == FileReadResult::Status::Missing) {
        loadStatus_ = LoadStatus::Missing;
        return;
    }
    if (file.status == FileReadResult::Status::Failed) {
        SetAside(file.error);
        return;
    }
    PrefsDecodeResult decoded = DecodePrefs(file.bytes);
    if (!decoded.entries) {
        SetAside(decoded.error);
        return;
    }
    // dirty_ stays false, since memory now matches the file.
    values_ = std::move(*decoded.entries);
    loadStatus_ = LoadStatus::Loaded;
}

void Prefs::SetAside(std::string_view reason) {
    loadStatus_ = LoadStatus::Corrupt;
    values_.clear();
    // Earlier evidence stays: the first free name of "prefs.dat.corrupt", "prefs.dat.corrupt.2", … is used.
    std::filesystem::path aside = path_;
    aside += ".corrupt";
    // With ".corrupt" and ".corrupt.2" taken, the loop ends on ".corrupt.3"; the last name tried
    // is ".corrupt.100".
    for (int n = 2; PathExists(aside) && n <= 100; ++n) {
        aside = path_;
        aside += ".corrupt." + std::to_string(n);
    }
    // Checked again because the loop may also end with its last name taken, and rename would
    // replace that file.
    if (PathExists(aside) || std::rename(path_.c_str(), aside.c_str()) != 0) {
        Log::Error("Preference store " + path_.string() + " is unreadable (" + std::string(reason) +
                   ") and could not be set aside; starting empty");
        return;
    }
    SyncFolder(folder_);
    setAsidePath_ = aside;
    Log::Warning("Preference store " + path_.string() + " is unreadable (" + std::string(reason) + "); kept as " +
                 aside.filename().string() + ", starting empty");
}

// Shared by the three typed setters. A missing key is added; an existing one is replaced only if
// type or value differs, so writing the same value again does not cause a disk write at the next
// Save.
template <class T>
void Prefs::Set(std::string_view key, T value) {
    PrefsValue next(std::move(value));
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(next));
    } else {
        if (SameValue(it->second, next)) return;
        it->second = std::move(next);
    }
    dirty_ = true;
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    // get_if gives null when the key holds another type, so the default is returned instead of a
    // conversion.
    return v ? *v : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
// The view is copied into a string here, so the store does not depend on the caller's buffer.
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting a missing key leaves dirty_ alone, so Save has nothing to write for it.
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void Prefs::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

std::vector<std::string> Prefs::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& entry : values_) keys.push_back(entry.first);
    return keys;
}

bool Prefs::Save() {
    if (!dirty_) return true;
    // A returned value is the error text. dirty_ then stays set, so the next Save tries again.
    if (auto error = WriteFileAtomically(path_, EncodePrefs(values_), 0600)) {
        Log::Error("Preference store not saved: " + *error);
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace engine
