/*
 * Reads a JSON list of sprites and records each one twice: as a basic sprite in the resource
 * registry and with its full details in the manifest's own map. Load reads the file and hands its
 * text to LoadJson, which converts entries one by one through ReadEntry. The helpers report bad
 * data by throwing, and LoadJson turns that into a returned message; nullopt means success.
 */
#include "engine/res/sprite_manifest.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/res/resource_registry.h"

namespace engine {
namespace {

using nlohmann::json;

Vector2 Pair(const json& value, std::string_view what) {
    // The size is tested before the elements, since indexing a const array past its end is not
    // checked by the library.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        throw std::runtime_error(std::string(what) + " is not [x, y]");
    return {value[0].get<float>(), value[1].get<float>()};
}

Color HexColor(const json& value) {
    const std::string text = value.get<std::string>();
    if (text.size() != 7 || text[0] != '#') throw std::runtime_error("colour \"" + text + "\" is not #rrggbb");
    // Receives how many characters stoul consumed. It stops quietly at the first one it cannot
    // read, so "#12zz99" gives 2 and is rejected below; with no readable digit it throws by
    // itself.
    std::size_t used = 0;
    const unsigned long rgb = std::stoul(text.substr(1), &used, 16);
    if (used != 6) throw std::runtime_error("colour \"" + text + "\" is not #rrggbb");
    return Color::Hex(static_cast<unsigned>(rgb));
}

// name, file and pixels are required, as at() throws when a key is absent; the other keys keep
// SpriteInfo's defaults or the fallback given here.
SpriteInfo ReadEntry(const json& entry, const std::filesystem::path& artFolder) {
    SpriteInfo info;
    info.name = entry.at("name").get<std::string>();
    const std::string file = entry.at("file").get<std::string>();
    // Must come before the join below: appending an absolute path would replace artFolder
    // altogether.
    if (!ResourceRegistry::IsSafeName(file)) throw std::runtime_error("file \"" + file + "\" leaves the art folder");
    info.file = artFolder / file;
    info.pixels = Pair(entry.at("pixels"), "pixels");
    if (info.pixels.x <= 0 || info.pixels.y <= 0) throw std::runtime_error("pixels must be positive");
    if (entry.contains("pivot")) info.pivot = Pair(entry.at("pivot"), "pivot");
    if (entry.contains("units")) info.units = Pair(entry.at("units"), "units");
    if (entry.contains("border")) {
        const json& b = entry.at("border");
        if (!b.is_array() || b.size() != 4) throw std::runtime_error("border is not [left, bottom, right, top]");
        info.border = Rect{b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
    }
    // Only the exact string "x" turns tiling on; an absent key or another string leaves it off.
    info.tileX = entry.value("tile", std::string()) == "x";
    info.stretch = entry.value("stretch", false);
    if (entry.contains("night_color")) info.nightColor = HexColor(entry.at("night_color"));
    info.nightOnly = entry.value("night_only", false);
    info.dayOnly = entry.value("day_only", false);
    return info;
}

}  // namespace

std::optional<std::string> SpriteManifest::Load(const std::filesystem::path& manifestFile, ResourceRegistry& registry) {
    std::ifstream in(manifestFile, std::ios::binary);
    if (!in) return "cannot read " + manifestFile.string();
    std::ostringstream text;
    text << in.rdbuf();
    // Art files are looked up relative to the folder that holds the manifest.
    if (auto error = LoadJson(text.str(), manifestFile.parent_path(), registry)) return manifestFile.string() + ": " + *error;
    return std::nullopt;
}

std::optional<std::string> SpriteManifest::LoadJson(std::string_view text, const std::filesystem::path& artFolder,
                                                    ResourceRegistry& registry) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        return std::string("not JSON: ") + e.what();
    }
    if (!doc.is_object() || !doc.contains("sprites") || !doc.at("sprites").is_array()) return "no \"sprites\" list";
    // An absent key keeps the value already held, which may come from an earlier load.
    unitPixels_ = doc.value("unit_pixels", unitPixels_);
    // Counts from 0 and identifies a bad entry in the message, since its name may be the very
    // thing that is missing.
    std::size_t index = 0;
    for (const json& entry : doc.at("sprites")) {
        SpriteInfo info;
        try {
            info = ReadEntry(entry, artFolder);
        } catch (const std::exception& e) {
            // The first bad entry ends the load; those before it stay registered in both places.
            return "sprite " + std::to_string(index) + ": " + e.what();
        }
        // The casts drop fractions, so 64.5 pixels registers as 64 while the manifest keeps 64.5.
        // This has to precede the move of info below.
        registry.RegisterSprite({info.name, static_cast<int>(info.pixels.x), static_cast<int>(info.pixels.y), info.file});
        std::string key = info.name;
        sprites_.insert_or_assign(std::move(key), std::move(info));
        ++index;
    }
    return std::nullopt;
}

const SpriteInfo* SpriteManifest::Find(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

}  // namespace engine
