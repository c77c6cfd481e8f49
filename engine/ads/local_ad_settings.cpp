/*
 * Turns JSON text or a file into checked ad settings. Load limits the file's size, reads it and
 * hands the text to Parse, which starts from the default settings and overwrites the keys that are
 * present. The small readers share one convention: a missing key succeeds and leaves the output
 * untouched, while a bad value returns false with the reason in the error text. The first failure
 * ends the parse, so a caller gets complete settings or none.
 */
#include "engine/ads/local_ad_settings.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::json;

// Both bounds are allowed values. The message prints them through std::to_string, so a limit of
// 600 reads as 600.000000.
bool ReadNumber(const Json& object, const char* key, double low, double high, double& out, std::string& error) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    // The type test must come first, since get<double>() throws on a value such as a string.
    if (!it->is_number() || it->get<double>() < low || it->get<double>() > high) {
        error = std::string("\"") + key + "\" must be a number from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
    }
    out = it->get<double>();
    return true;
}

bool ReadText(const Json& object, const char* key, std::string& out, std::string& error) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    // The size is in bytes, so text with accented letters reaches the limit with fewer characters.
    if (!it->is_string() || it->get_ref<const std::string&>().size() > LocalAdSettings::kLongestText) {
        error = std::string("\"") + key + "\" must be a text of at most " +
                std::to_string(LocalAdSettings::kLongestText) + " bytes";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Takes exactly # and six hex digits of either case, most significant first: in "#00010F" the
// value goes 0, 0, 0, 1, 16, 271, which is 0x00010F. Six digits need 24 bits, so the value cannot
// overflow.
std::optional<std::uint32_t> ParseColour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text.substr(1)) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

bool ReadCreative(const Json& item, LocalAdCreative& out, std::string& error) {
    if (!item.is_object()) {
        error = "every creative must be an object";
        return false;
    }
    // Unknown keys are refused so that a misspelt one is reported instead of silently leaving a
    // default in place.
    for (const auto& [key, value] : item.items()) {
        if (key != "title" && key != "line" && key != "colour") {
            // The key comes from the file and may be long, so the message quotes only its first 40
            // bytes.
            error = "unknown creative key \"" + key.substr(0, 40) + "\"";
            return false;
        }
    }
    if (!ReadText(item, "title", out.title, error) || !ReadText(item, "line", out.line, error)) return false;
    std::string colour;
    if (!ReadText(item, "colour", colour, error)) return false;
    // A missing or empty colour keeps the creative's default.
    if (!colour.empty()) {
        const auto parsed = ParseColour(colour);
        if (!parsed) {
            error = "a creative's \"colour\" must be #RRGGBB";
            return false;
        }
        out.colour = *parsed;
    }
    return true;
}

}  // namespace

std::optional<LocalAdSettings> LocalAdSettings::Parse(std::string_view json, std::string& error) {
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // next test catches.
    const Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "the ad settings must be one JSON object";
        return std::nullopt;
    }
    LocalAdSettings settings;
    for (const auto& [key, value] : root.items()) {
        // "comment" is accepted with any value and never read, which gives the file a place for
        // notes.
        static constexpr std::string_view kKnown[] = {"comment",     "seed",     "initSeconds",  "loadSeconds",
                                                      "fillRate",    "failRate", "videoSeconds", "interstitialCloseSeconds",
                                                      "creatives"};
        bool known = false;
        for (std::string_view name : kKnown) known = known || key == name;
        if (!known) {
            error = "unknown key \"" + key.substr(0, 40) + "\"";
            return std::nullopt;
        }
    }
    if (const auto seed = root.find("seed"); seed != root.end()) {
        // Only integers written without a sign or fraction pass; -1 and 1.0 are both refused.
        if (!seed->is_number_unsigned()) {
            error = "\"seed\" must be a whole number of 0 or more";
            return std::nullopt;
        }
        settings.seed = seed->get<std::uint64_t>();
    }
    // The chain stops at the first reader that fails, so its message is the one the caller sees.
    if (!ReadNumber(root, "initSeconds", 0, kLongestSeconds, settings.initSeconds, error) ||
        !ReadNumber(root, "loadSeconds", 0, kLongestSeconds, settings.loadSeconds, error) ||
        !ReadNumber(root, "fillRate", 0, 1, settings.fillRate, error) ||
        !ReadNumber(root, "failRate", 0, 1, settings.failRate, error) ||
        !ReadNumber(root, "videoSeconds", 0, kLongestSeconds, settings.videoSeconds, error) ||
        !ReadNumber(root, "interstitialCloseSeconds", 0, kLongestSeconds, settings.interstitialCloseSeconds, error))
        return std::nullopt;
    if (const auto creatives = root.find("creatives"); creatives != root.end()) {
        if (!creatives->is_array() || creatives->empty() || creatives->size() > kMostCreatives) {
            error = "\"creatives\" must be a list of 1 to " + std::to_string(kMostCreatives) + " creatives";
            return std::nullopt;
        }
        // A given list replaces the default house ad rather than adding to it.
        settings.creatives.clear();
        for (const Json& item : *creatives) {
            LocalAdCreative creative;
            if (!ReadCreative(item, creative, error)) return std::nullopt;
            settings.creatives.push_back(std::move(creative));
        }
    }
    return settings;
}

std::optional<LocalAdSettings> LocalAdSettings::Load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // The size is checked before reading, so an oversized file is never pulled into memory. The
    // error code is tested first because the size means nothing when the call failed.
    if (ec || size > kLargestFile) {
        error = ec ? "cannot read " + file.string() : file.string() + " is larger than " + std::to_string(kLargestFile) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the buffer directly and leave the stream's state alone at the end of the
    // file; a file that could not be opened has its fail bit set and is caught here.
    if (!in.good() && !in.eof()) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    auto settings = Parse(text, error);
    // Parse knows nothing of the file, so its name is put in front of the reason here.
    if (!settings) error = file.string() + ": " + error;
    return settings;
}

}  // namespace engine
