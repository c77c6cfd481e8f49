// The localisation package: string tables per locale, a selected locale, and entries with named
// arguments ("Distance {dist} km"). Tables are JSON files, one per locale, in the content folder.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct Locale {
    std::string code;  // "en", "zh-Hans", "zh-Hant"
    std::string name;  // "English (en)", "Chinese (Simplified) (zh-Hans)", "Chinese (Traditional) (zh-Hant)"
};

class StringDatabase {
public:
    using Arguments = std::map<std::string, std::string, std::less<>>;

    // Reads every "*.json" file of the folder: {"locale": {"code": …, "name": …},
    // "tables": {"Default String": {"key": "text", …}, …}}. Returns false, with a log line naming the file,
    // for a file that does not parse; the other files still load.
    bool LoadFolder(const std::filesystem::path& folder);
    bool LoadJson(std::string_view json, std::string_view sourceName = "strings");

    void AddLocale(Locale locale);
    void SetEntry(std::string_view localeCode, std::string_view table, std::string_view key, std::string text);

    const std::vector<Locale>& locales() const { return locales_; }
    // The locale in force, or null before one is selected.
    const Locale* selectedLocale() const;
    // By code ("zh-Hans"), by a system-style name ("zh_CN.UTF-8", "zh-TW", "en_GB") or by full name.
    bool SelectLocale(std::string_view codeOrSystemName);
    // From LC_ALL, LC_MESSAGES or LANG; English when none matches.
    void SelectFromEnvironment();
    // Entries missing in the selected locale are looked up here ("en" by default).
    void SetFallbackLocale(std::string code) { fallback_ = std::move(code); }

    // The entry's text with {name} arguments filled; none when the entry exists in neither the selected nor
    // the fallback locale. An argument missing from the map leaves its {name} as it stands; "{{" and "}}"
    // write single braces.
    std::optional<std::string> Get(std::string_view table, std::string_view key, const Arguments& args = {}) const;

    // Maps a system locale name onto one of the known locale codes, or "" when none fits.
    static std::string MatchLocaleCode(std::string_view systemName, const std::vector<Locale>& known);
    static std::string FillArguments(std::string_view text, const Arguments& args);

private:
    const std::string* Find(std::string_view locale, std::string_view table, std::string_view key) const;

    std::vector<Locale> locales_;
    int selected_ = -1;
    std::string fallback_ = "en";
    // locale code -> "table\x1fkey" -> text
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> entries_;
};

}  // namespace engine
