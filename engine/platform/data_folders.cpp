/*
 * Works out the per-user data folder and the content folder, and creates the former when needed.
 * Environment values come first and fall back to the user database, then to the temporary folder.
 * The content search starts from the executable's own folder, so it does not depend on the current
 * directory. Lookups report failure as an empty path or false.
 */
#include "engine/platform/data_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace engine {
namespace {

bool IsFolder(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

std::filesystem::path HomeFolder() {
    // A relative HOME is passed over, as it would move the data folder with the current directory.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

}  // namespace

std::filesystem::path DefaultDataFolder() {
    // Relative values are to be ignored, as the base-directory convention says.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "floebolt";
    std::filesystem::path home = HomeFolder();
    if (home.empty()) home = std::filesystem::temp_directory_path();
    return home / ".local" / "share" / "floebolt";
}

std::optional<std::string> EnsurePrivateFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return std::string("no data folder given");
    std::vector<std::filesystem::path> missing;
    // Collects missing folders from the deepest up. For "/data/a/b" with only "/data" present, the
    // list is "/data/a/b", "/data/a"; the loop below walks it backwards so parents are made first.
    for (std::filesystem::path p = folder.lexically_normal(); !p.empty() && !IsFolder(p); p = p.parent_path()) {
        missing.push_back(p);
        // The root is its own parent, so without this the loop would not end.
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST is accepted because another process may have made the folder meanwhile. If the
        // name belongs to a plain file, the check after the loop reports it.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create " + it->string() + ": " + std::strerror(errno);
    }
    if (!IsFolder(folder)) return folder.string() + " is not a folder";
    return std::nullopt;
}

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path FindContentFolder(const std::filesystem::path& executableFolder) {
    if (executableFolder.empty()) return {};
    for (const char* relative : {"content", "../content", "../share/floebolt/content"}) {
        const std::filesystem::path candidate = (executableFolder / relative).lexically_normal();
        if (IsFolder(candidate)) return candidate;
    }
    // A build folder inside the source tree: the tree's root holds CMakeLists.txt and content/.
    std::filesystem::path p = executableFolder.lexically_normal();
    // The executable's own folder is not tested here: from "/src/build/bin" the first round tests
    // "/src/build" and the second "/src".
    for (int level = 0; level < 4 && p.has_parent_path() && p != p.parent_path(); ++level) {
        p = p.parent_path();
        if (IsFolder(p / "content") && IsFile(p / "CMakeLists.txt")) return p / "content";
    }
    return {};
}

}  // namespace engine
