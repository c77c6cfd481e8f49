// The preference store: typed int / float / string values by key, kept in one file per data folder.
// Reached in game code through engine::PlayerPrefs(), the store registered as a service of the current world.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/prefs/prefs_codec.h"

namespace engine {

// Contract:
// - Loaded once when opened. Changes live in memory until Save(); changes not saved are lost when the
//   process ends or crashes, by design (callers flush after every group of writes).
// - Save() is crash-safe: the new store is written to a temporary file in the same folder, synced, renamed
//   over the old file and the folder is synced. A kill at any moment leaves the old or the new store.
// - Keys and string values may hold any bytes, NUL included (lengths are stored, nothing is escaped).
// - A key holds one type at a time; setting another type replaces it. A getter of another type than the
//   stored one answers its default, as does a missing key.
// - A damaged or foreign file is detected at open (magic, version, checksum): the store starts empty, a
//   warning is logged and the file is kept aside as "prefs.dat.corrupt" for inspection, never overwritten.
class Prefs : public WorldService {
public:
    static constexpr std::string_view kFileName = "prefs.dat";

    enum class LoadStatus {
        Missing,  // no store yet: empty
        Loaded,   // read and verified
        Corrupt,  // unreadable or damaged: empty, the file was set aside
    };

    // Opens the store of a data folder (which must exist) and loads it.
    explicit Prefs(std::filesystem::path folder);

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    std::vector<std::string> Keys() const;  // sorted by byte order

    // Writes the store to disk if anything changed since the last save or load. False (and an error in the
    // log) when the disk refused; the changes then stay in memory and the old file stays as it was.
    bool Save();

    bool hasUnsavedChanges() const { return dirty_; }
    LoadStatus loadStatus() const { return loadStatus_; }
    const std::filesystem::path& path() const { return path_; }
    // Where a damaged file was moved at open (empty unless loadStatus() is Corrupt and the move worked).
    const std::filesystem::path& setAsidePath() const { return setAsidePath_; }

private:
    void Load();
    void SetAside(std::string_view reason);
    template <class T>
    void Set(std::string_view key, T value);

    std::filesystem::path folder_;
    std::filesystem::path path_;
    std::filesystem::path setAsidePath_;
    PrefsEntries values_;
    LoadStatus loadStatus_ = LoadStatus::Missing;
    bool dirty_ = false;
};

// The store of the current world (registered by the platform services).
inline Prefs& PlayerPrefs() { return World::Current().Get<Prefs>(); }
// The same store where there may be none (no current world, or one without the platform services): null then.
inline Prefs* FindPlayerPrefs() { return World::HasCurrent() ? World::Current().FindService<Prefs>() : nullptr; }

}  // namespace engine
