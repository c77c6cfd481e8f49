/*
 * Picks the content folder from a list of candidates and keeps a record of each place tried, for
 * the error text. An explicitly named folder ends the search at once, whether it is good or bad;
 * otherwise the first place that passes the content check wins. Callers fill in the folders before
 * the search, and empty ones are skipped.
 */
#include "engine/platform/content_lookup.h"

#include <cstdlib>

namespace engine {
namespace {

bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

bool ContentLookup::IsContentFolder(const std::filesystem::path& folder) {
    // The error_code overloads turn an unreadable or absent path into false instead of an
    // exception.
    std::error_code ec;
    return std::filesystem::is_directory(folder, ec) && IsFile(folder / "settings.json") &&
           IsFile(folder / "levels.json") && std::filesystem::is_directory(folder / "themes", ec);
}

ContentLookup::Result ContentLookup::Find() const {
    Result result;
    // Settles the search with this one folder: either folder or error is filled in, never both.
    const auto named = [&](const std::filesystem::path& folder, const std::string& how) {
        result.looked.push_back(folder.string() + " (" + how + ")");
        if (IsContentFolder(folder)) {
            result.folder = folder;
        } else {
            result.error = how + " names " + folder.string() +
                           ", which is not a content folder (settings.json, levels.json and themes/)";
        }
        return result;
    };
    if (!option.empty()) return named(option, "--content");
    // A variable that is set but empty counts as unset.
    if (const char* value = std::getenv(kEnvironmentVariable); value && *value)
        return named(value, std::string(kEnvironmentVariable));

    std::vector<std::pair<std::filesystem::path, const char*>> places;
    if (!executableFolder.empty()) {
        places.emplace_back(executableFolder / "../share/floebolt/content", "install prefix of the program");
    }
    if (!installFolder.empty()) places.emplace_back(installFolder, "install prefix of the build");
    if (!executableFolder.empty()) {
        places.emplace_back(executableFolder / "content", "beside the program");
        places.emplace_back(executableFolder / "../content", "beside the program");
    }
    if (!sourceFolder.empty()) places.emplace_back(sourceFolder, "the checkout of the build");
    for (const auto& [place, how] : places) {
        // Resolves ".." in the text alone: "/opt/bin/../share/floebolt/content" becomes
        // "/opt/share/floebolt/content", which reads better in the error list.
        const std::filesystem::path folder = place.lexically_normal();
        result.looked.push_back(folder.string() + " (" + how + ")");
        if (IsContentFolder(folder)) {
            result.folder = folder;
            return result;
        }
    }
    result.error = "no content folder found; looked in:";
    for (const std::string& place : result.looked) result.error += "\n  " + place;
    result.error += "\npass --content DIR or set " + std::string(kEnvironmentVariable);
    return result;
}

}  // namespace engine
