// The preference store under kill -9: a child process saves a changing store in a loop and is killed at
// random moments; after every kill the store on disk must be exactly one complete version the child saved.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/platform/atomic_file.h"
#include "engine/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;

// Version k of the store is a function of k alone: its size rises and falls as k grows, so torn writes of
// a longer version over a shorter one (and the reverse) both happen.
engine::PrefsEntries Version(int k, int writer = 0) {
    engine::PrefsEntries entries;
    entries["version"] = k;
    entries["writer"] = writer;
    entries["half"] = static_cast<float>(k) * 0.5f;
    entries["blob"] = std::string(static_cast<std::size_t>((k * 7919) % 60000 + 1), static_cast<char>('a' + k % 26));
    for (int row = 0; row < k % 97; ++row) entries["row." + std::to_string(row)] = "row " + std::to_string(row) + " of " + std::to_string(k);
    return entries;
}

void WriteVersion(Prefs& prefs, int k, int writer = 0) {
    const engine::PrefsEntries entries = Version(k, writer);
    for (const std::string& key : prefs.Keys())
        if (!entries.contains(key)) prefs.DeleteKey(key);
    for (const auto& [key, value] : entries) {
        if (const int* i = std::get_if<int>(&value)) prefs.SetInt(key, *i);
        else if (const float* f = std::get_if<float>(&value)) prefs.SetFloat(key, *f);
        else prefs.SetString(key, std::get<std::string>(value));
    }
}

[[noreturn]] void SaveForever(const fs::path& folder) {
    Prefs prefs(folder);
    if (prefs.loadStatus() == Prefs::LoadStatus::Corrupt) ::_exit(3);
    for (int k = prefs.GetInt("version", 0) + 1;; ++k) {
        WriteVersion(prefs, k);
        if (!prefs.Save()) ::_exit(2);
    }
}

[[noreturn]] void SaveTimes(const fs::path& folder, int writer, int saves) {
    Prefs prefs(folder);
    for (int k = 1; k <= saves; ++k) {
        WriteVersion(prefs, k, writer);
        if (!prefs.Save()) ::_exit(2);
    }
    ::_exit(0);
}

// A fresh folder under the temporary directory, removed when the test ends however it ends.
struct TempFolder {
    fs::path path;
    explicit TempFolder(const char* prefix) {
        std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PrefsCrashSafety, KillNineAtRandomMomentsLeavesTheOldOrTheNewStore) {
    const TempFolder temp("prefs-crash");
    ASSERT_FALSE(temp.path.empty());
    const fs::path& folder = temp.path;

    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int> shortDelay(0, 4000), longDelay(0, 30000), pick(0, 9);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);

    int lastSeen = 0;
    int rounds = 0;
    for (; rounds < 200 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(folder);

        ::usleep(static_cast<useconds_t>(pick(rng) == 0 ? longDelay(rng) : shortDelay(rng)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped on its own (exit " << WEXITSTATUS(status) << ") in round " << rounds;

        Prefs prefs(folder);
        ASSERT_NE(prefs.loadStatus(), Prefs::LoadStatus::Corrupt) << "round " << rounds;
        if (prefs.loadStatus() == Prefs::LoadStatus::Missing) {
            ASSERT_EQ(lastSeen, 0) << "a saved store disappeared in round " << rounds;
            continue;
        }
        const int k = prefs.GetInt("version", -1);
        ASSERT_GE(k, lastSeen) << "the store went back to an older version in round " << rounds;
        // Byte for byte the file the child wrote for version k, and nothing else.
        ASSERT_TRUE(ReadBytes(folder / "prefs.dat") == engine::EncodePrefs(Version(k))) << "not version " << k << " in round " << rounds;
        lastSeen = k;
    }
    EXPECT_GT(rounds, 0);
    EXPECT_GT(lastSeen, 0) << "no save completed before a kill in " << rounds << " rounds";
    EXPECT_FALSE(fs::exists(folder / "prefs.dat.corrupt"));
}

// Two games on one data folder (a second launch that could not hand over its link) save at the same time:
// each save must land whole, never mixed with the other's.
TEST(PrefsCrashSafety, TwoProcessesSavingAtOnceNeverMixTheirStores) {
    const TempFolder temp("prefs-race");
    ASSERT_FALSE(temp.path.empty());
    const fs::path& folder = temp.path;

    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) SaveTimes(folder, w + 1, 150);
    }
    // One read of the file, decoded from those very bytes: the writers replace it all the time.
    auto check = [&](const char* when) {
        const engine::FileReadResult file = engine::ReadWholeFile(folder / "prefs.dat", 1u << 24);
        if (file.status == engine::FileReadResult::Status::Missing) return;
        ASSERT_EQ(file.status, engine::FileReadResult::Status::Ok) << when;
        const engine::PrefsDecodeResult decoded = engine::DecodePrefs(file.bytes);
        ASSERT_TRUE(decoded.entries.has_value()) << when << ": " << decoded.error;
        const int k = std::get<int>(decoded.entries->at("version"));
        const int writer = std::get<int>(decoded.entries->at("writer"));
        ASSERT_TRUE(file.bytes == engine::EncodePrefs(Version(k, writer))) << when << ": not version " << k << " of writer " << writer;
    };
    bool finished[2] = {false, false};
    while (!finished[0] || !finished[1]) {
        check("while saving");
        for (int w = 0; w < 2; ++w) {
            int status = 0;
            if (finished[w] || ::waitpid(writers[w], &status, WNOHANG) != writers[w]) continue;
            finished[w] = true;
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer " << w + 1 << " failed to save";
        }
    }
    check("after both finished");
    EXPECT_FALSE(fs::exists(folder / "prefs.dat.corrupt"));
}

}  // namespace
