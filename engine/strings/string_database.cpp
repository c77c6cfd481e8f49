/*
 * Keeps texts by locale code and by a joined table and key, and looks them up first in the
 * selected locale, then in the fallback. Loading fills both the locale list and the entries;
 * selecting matches a code or system name against that list, so locales must be loaded first. The
 * selection is an index into the list, which only grows, so it stays valid as more files load. Get
 * then replaces named arguments in the text it found.
 */
#include "engine/strings/string_database.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/log.h"

namespace engine {
namespace {

// The separator keeps pairs apart that would otherwise join alike, such as "ab" + "c" and "a" +
// "bc".
std::string EntryKey(std::string_view table, std::string_view key) {
    std::string k(table);
    k.push_back('\x1f');
    k.append(key);
    return k;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // Taking unsigned char matters: tolower is undefined for negative values, which bytes of UTF-8
    // text can be as plain char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

bool StringDatabase::LoadFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) {
        Log::Error("strings: cannot read folder " + folder.string() + ": " + ec.message());
        return false;
    }
    // Directory order is unspecified. Sorting makes it repeatable which file wins a duplicate key
    // (the later one) and which locale comes first.
    std::sort(files.begin(), files.end());
    bool ok = true;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // LoadJson stands left of && so that it still runs after an earlier file has failed.
        ok = LoadJson(text.str(), file.filename().string()) && ok;
    }
    return ok;
}

bool StringDatabase::LoadJson(std::string_view json, std::string_view sourceName) {
    // With exceptions off, a syntax error yields a discarded value, which the next check catches.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("locale") || !doc["locale"].is_object() ||
        !doc["locale"].value("code", nlohmann::json()).is_string()) {
        Log::Error("strings: " + std::string(sourceName) + " is not a string table file");
        return false;
    }
    const auto& loc = doc["locale"];
    const std::string code = loc["code"].get<std::string>();
    // The code serves as display name when the file gives none.
    AddLocale({code, loc.value("name", code)});
    if (doc.contains("tables") && doc["tables"].is_object()) {
        for (const auto& [table, entries] : doc["tables"].items()) {
            if (!entries.is_object()) continue;
            for (const auto& [key, text] : entries.items())
                if (text.is_string()) SetEntry(code, table, key, text.get<std::string>());
        }
    }
    return true;
}

// A known code only has its name updated, so positions, and with them selected_, do not shift.
void StringDatabase::AddLocale(Locale locale) {
    for (auto& l : locales_)
        if (l.code == locale.code) {
            l.name = std::move(locale.name);
            return;
        }
    locales_.push_back(std::move(locale));
}

void StringDatabase::SetEntry(std::string_view localeCode, std::string_view table, std::string_view key,
                              std::string text) {
    entries_[std::string(localeCode)][EntryKey(table, key)] = std::move(text);
}

// The pointer leads into locales_, so adding a locale may invalidate it.
const Locale* StringDatabase::selectedLocale() const {
    return selected_ >= 0 && selected_ < static_cast<int>(locales_.size()) ? &locales_[selected_] : nullptr;
}

std::string StringDatabase::MatchLocaleCode(std::string_view systemName, const std::vector<Locale>& known) {
    // "zh_TW.UTF-8" -> "zh-tw"; drop the encoding and modifiers.
    std::string name = Lower(systemName.substr(0, systemName.find_first_of(".@")));
    std::replace(name.begin(), name.end(), '_', '-');
    // The full name is compared with the uncut input, since cutting at '.' or '@' could damage it.
    for (const auto& l : known)
        if (Lower(l.code) == name || Lower(l.name) == Lower(systemName)) return l.code;
    auto has = [&](std::string_view code) {
        return std::any_of(known.begin(), known.end(), [&](const Locale& l) { return l.code == code; });
    };
    // Chinese is chosen by script or region: "zh_TW.UTF-8" becomes "zh-tw" and gives "zh-Hant",
    // while "zh_CN" gives "zh-Hans". If that locale is not loaded, the result is "" and not the
    // other script.
    if (name.rfind("zh", 0) == 0) {
        const bool traditional = name.find("hant") != std::string::npos || name.find("-tw") != std::string::npos ||
                                 name.find("-hk") != std::string::npos || name.find("-mo") != std::string::npos;
        const char* code = traditional ? "zh-Hant" : "zh-Hans";
        return has(code) ? code : "";
    }
    // Drops the region: "en_GB" becomes "en-gb", then "en".
    const std::string language = name.substr(0, name.find('-'));
    for (const auto& l : known)
        if (Lower(l.code) == language) return l.code;
    return "";
}

// The current selection stays as it was when nothing matches.
bool StringDatabase::SelectLocale(std::string_view codeOrSystemName) {
    const std::string code = MatchLocaleCode(codeOrSystemName, locales_);
    for (std::size_t i = 0; i < locales_.size(); ++i)
        if (locales_[i].code == code) {
            selected_ = static_cast<int>(i);
            return true;
        }
    return false;
}

void StringDatabase::SelectFromEnvironment() {
    // The first variable that matches a loaded locale wins. A set but unmatched one, such as
    // LC_ALL=C, does not stop the search from reaching LANG.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value && SelectLocale(value)) return;
    }
    // Without a loaded fallback locale, the first in the list is taken; with an empty list nothing
    // is selected.
    if (!SelectLocale(fallback_) && !locales_.empty()) selected_ = 0;
}

const std::string* StringDatabase::Find(std::string_view locale, std::string_view table, std::string_view key) const {
    auto l = entries_.find(std::string(locale));
    if (l == entries_.end()) return nullptr;
    auto e = l->second.find(EntryKey(table, key));
    return e == l->second.end() ? nullptr : &e->second;
}

std::optional<std::string> StringDatabase::Get(std::string_view table, std::string_view key,
                                               const Arguments& args) const {
    const std::string* text = nullptr;
    if (const Locale* l = selectedLocale()) text = Find(l->code, table, key);
    // Only a missing entry leads here; an empty text in the selected locale counts as found.
    if (!text) text = Find(fallback_, table, key);
    if (!text) return std::nullopt;
    return FillArguments(*text, args);
}

std::string StringDatabase::FillArguments(std::string_view text, const Arguments& args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Doubled braces are handled before arguments, so "{{dist}}" comes out as "{dist}" and is
        // not filled.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            out.push_back(c);
            ++i;
            continue;
        }
        if (c == '{') {
            const auto close = text.find('}', i + 1);
            if (close != std::string_view::npos) {
                auto it = args.find(text.substr(i + 1, close - i - 1));
                if (it != args.end()) {
                    out += it->second;
                    // Continues after the closing brace: with dist = 12, "Distance {dist} km"
                    // becomes "Distance 12 km". The inserted value is not scanned again, so braces
                    // in it stay as they are.
                    i = close;
                    continue;
                }
            }
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace engine
