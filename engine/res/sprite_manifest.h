// The art manifest (content/art/manifest.json): every sprite the game may ask for by name, with its art file,
// pixel size, pivot, world size and the drawing hints (9-slice border, tiling, day and night looks). Loading it
// registers each sprite with the resources registry; the rest stays here for the scene builders and the UI
// renderer. Reached as a world service.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class ResourceRegistry;

struct SpriteInfo {
    std::string name;
    std::filesystem::path file;
    Vector2 pixels;                    // size at the 1280 × 720 reference window
    Vector2 pivot{0.5f, 0.5f};         // from the bottom-left, y up
    std::optional<Vector2> units;      // world sprites: size in stage units
    std::optional<Rect> border;        // stretchable UI sprites: insets left (x), bottom (y), right (width), top (height)
    bool tileX = false;                // repeats seamlessly along x
    bool stretch = false;              // may be stretched to fill (sky strips)
    std::optional<Color> nightColor;   // scenery: its colour by night
    bool nightOnly = false;            // fades in by night only
    bool dayOnly = false;              // shown by day only
};

class SpriteManifest : public WorldService {
public:
    // Reads the manifest and registers every sprite with `registry` (its file relative to the manifest's
    // folder). Returns an error text when the file is missing or malformed; entries already read stay.
    std::optional<std::string> Load(const std::filesystem::path& manifestFile, ResourceRegistry& registry);
    // The same from a JSON text whose files are relative to `artFolder`.
    std::optional<std::string> LoadJson(std::string_view json, const std::filesystem::path& artFolder,
                                        ResourceRegistry& registry);

    const SpriteInfo* Find(std::string_view name) const;
    std::size_t size() const { return sprites_.size(); }
    float unitPixels() const { return unitPixels_; }

private:
    std::map<std::string, SpriteInfo, std::less<>> sprites_;
    float unitPixels_ = 96;
};

}  // namespace engine
