/*
 * Holds the "General" table as texts and converts a value each time it is asked for. LoadData
 * fills the map through VersionController, and the getters look keys up through Find. Number
 * getters fall back to the default on a missing or unreadable value, the text getter only on a
 * missing key.
 */
#include "game/online/tarn_setting.h"

#include <charconv>

#include "engine/strings/text_fields.h"
#include "game/online/version_controller.h"

namespace TarnCore::Common {
namespace {

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Leaves out untouched on failure. One leading '+' is removed before ParseWhole gets the text.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const std::optional<T> value = engine::ParseWhole<T>(text);
    if (value) out = *value;
    return value.has_value();
}

}  // namespace

void TarnSetting::Awake() { SurviveSceneLoads(); }

const std::string* TarnSetting::Find(std::string_view key) const {
    const auto it = settings.find(key);
    return it == settings.end() ? nullptr : &it->second;
}

int TarnSetting::Get(std::string_view key, int def) const {
    const std::string* value = Find(key);
    int result = def;
    return value && ParseNumber(*value, result) ? result : def;
}

float TarnSetting::Get(std::string_view key, float def) const {
    const std::string* value = Find(key);
    float result = def;
    return value && ParseNumber(*value, result) ? result : def;
}

bool TarnSetting::Get(std::string_view key, bool def) const {
    const std::string* value = Find(key);
    if (!value) return def;
    // A key that is present but not "true" gives false, not the default. Nothing is trimmed, so
    // "true " with a blank is false as well.
    if (value->size() != 4) return false;
    std::string lower = *value;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower == "true";
}

std::string TarnSetting::Get(std::string_view key, std::string_view def) const {
    const std::string* value = Find(key);
    return value ? *value : std::string(def);
}

void TarnSetting::LoadData() {
    // Clearing first drops keys the new table no longer has; if no table can be loaded, the map
    // stays empty and the getters return their defaults.
    settings.clear();
    VersionController::LoadSetting("General", [this](const std::string& line) {
        const auto comma = line.find(',');
        if (comma == std::string::npos) return;
        const auto second = line.find(',', comma + 1);
        // For "speed,10,note" the commas are at 5 and 8, so 8 - 5 - 1 = 2 characters, "10", are
        // taken.
        const std::string value = line.substr(comma + 1, second == std::string::npos ? std::string::npos : second - comma - 1);
        settings.insert_or_assign(line.substr(0, comma), value);
    });
}

}  // namespace TarnCore::Common
