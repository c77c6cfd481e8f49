#include "game/scenes/prefabs/scenery_prefabs.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/res/resource_registry.h"
#include "engine/res/sprite_manifest.h"
#include "game/stage/background_scroll.h"
#include "game/stage/scenery_parallax.h"
#include "game/stage/stage_theme.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using nlohmann::json;

// A passed piece jumps ahead once its right edge is this far behind the camera: more than half the widest view.
constexpr float kPassMargin = 10;
constexpr float kSkyDepth = 10;  // sky pieces sit this far behind the camera, at the stage's plane

struct Piece {
    const engine::SpriteInfo* sprite = nullptr;
    bool dayOnly = false;  // fades out by night, whatever the art says (the day sky under the night sky)
    const engine::SpriteInfo* lights = nullptr;  // the "_lights" overlay, when the art has one
    Vector2 at;
    Vector2 size;
};

struct Layer {
    std::string name;
    float follow = 0;
    int order = 0;
    float period = 12;  // the pattern's length along x
    int copies = 3;     // patterns laid side by side; a passed piece jumps period × copies ahead
    std::vector<Piece> pieces;
};

struct Scenery {
    int number = 0;
    std::vector<Layer> sky;  // one layer: its pieces move with the camera
    std::vector<Layer> layers;
};

Vector2 ReadPair(const json& value) {
    if (!value.is_array() || value.size() != 2) throw std::runtime_error("a pair is [x, y]");
    return {value[0].get<float>(), value[1].get<float>()};
}

Piece ReadPiece(const json& value, const engine::SpriteManifest& manifest) {
    Piece piece;
    const std::string name = value.at("sprite").get<std::string>();
    piece.sprite = manifest.Find(name);
    if (!piece.sprite) throw std::runtime_error("sprite \"" + name + "\" is not in the art manifest");
    piece.lights = manifest.Find(name + "_lights");
    piece.dayOnly = value.value("dayOnly", piece.sprite->dayOnly);
    piece.at = ReadPair(value.at("at"));
    if (value.contains("size")) piece.size = ReadPair(value.at("size"));
    else if (piece.sprite->units) piece.size = *piece.sprite->units;
    else throw std::runtime_error("sprite \"" + name + "\" has no size in units");
    return piece;
}

Layer ReadLayer(const json& value, const engine::SpriteManifest& manifest) {
    Layer layer;
    layer.name = value.value("name", std::string("Layer"));
    layer.follow = value.value("follow", 0.0f);
    layer.order = value.value("order", 0);
    layer.period = value.value("period", 12.0f);
    layer.copies = value.value("copies", 3);
    if (layer.period <= 0 || layer.copies < 1) throw std::runtime_error("layer " + layer.name + " needs a period and copies");
    for (const json& piece : value.at("pieces")) layer.pieces.push_back(ReadPiece(piece, manifest));
    return layer;
}

Scenery ReadScenery(const json& doc, const engine::SpriteManifest& manifest) {
    Scenery scenery;
    scenery.number = doc.at("number").get<int>();
    for (const json& layer : doc.at("sky")) scenery.sky.push_back(ReadLayer(layer, manifest));
    for (const json& layer : doc.at("layers")) scenery.layers.push_back(ReadLayer(layer, manifest));
    return scenery;
}

// Scenery is drawn in its own colours (the day art, the night tint), not lit by the stage's lights.
std::shared_ptr<engine::Material> SceneryMaterial() {
    static const std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>("Scenery", false);
    return material;
}

engine::SpriteRenderer& AddSprite(GameObject& object, const engine::SpriteInfo& info, Vector2 size, int order) {
    auto& renderer = object.AddComponent<engine::SpriteRenderer>(info.name, size);
    renderer.pivot = info.pivot;
    renderer.sortingOrder = order;
    renderer.sharedMaterial = SceneryMaterial();
    return renderer;
}

// Day and night for a piece's renderer: night-only art fades in by night, day-only art fades out, tinted art
// blends to its night colour; `offset` is how far it jumps ahead once passed (0: it stays where it is).
void AddDayNight(GameObject& object, engine::SpriteRenderer& renderer, const engine::SpriteInfo& info, bool dayOnly,
                 float offset) {
    auto& scroll = object.AddComponent<BackgroundScroll>();
    scroll.offset = offset;
    scroll.objs = {&renderer};
    scroll.alphaOnly = info.nightOnly;
    if (dayOnly) scroll.nightColor = {1, 1, 1, 0};
    else if (info.nightColor) scroll.nightColor = *info.nightColor;
}

// One piece: its object stands kPassMargin right of the picture's right edge, so that it jumps ahead only once
// the picture is out of view; the picture and its lights are children.
void BuildPiece(World& world, GameObject& layerObject, const Layer& layer, const Piece& piece, float x, bool moves) {
    const float rightEdge = (1 - piece.sprite->pivot.x) * piece.size.x;
    const float originShift = moves ? rightEdge + kPassMargin : 0;
    GameObject& holder = world.CreateObject(piece.sprite->name, &layerObject);
    holder.transform().SetLocalPosition({x + originShift, piece.at.y, moves ? 0 : kSkyDepth});
    const float offset = moves ? layer.period * static_cast<float>(layer.copies) : 0;

    GameObject& look = world.CreateObject("Look", &holder);
    look.transform().SetLocalPosition({-originShift, 0, 0});
    engine::SpriteRenderer& renderer = AddSprite(look, *piece.sprite, piece.size, layer.order);
    // The holder carries the jump and the picture's day and night; the lights ride along as its child.
    AddDayNight(holder, renderer, *piece.sprite, piece.dayOnly, offset);

    if (piece.lights) {
        GameObject& lights = world.CreateObject("Lights", &look);
        engine::SpriteRenderer& glow = AddSprite(lights, *piece.lights, piece.size, layer.order + 1);
        AddDayNight(lights, glow, *piece.lights, piece.lights->dayOnly, 0);
    }
}

GameObject& BuildLayer(World& world, GameObject& parent, const Layer& layer, bool moves) {
    GameObject& object = world.CreateObject(layer.name, &parent);
    if (moves && layer.follow != 0) object.AddComponent<SceneryParallax>().follow = layer.follow;
    const int copies = moves ? layer.copies : 1;
    for (int copy = 0; copy < copies; ++copy)
        for (const Piece& piece : layer.pieces) BuildPiece(world, object, layer, piece, piece.at.x + copy * layer.period, moves);
    return object;
}

GameObject& BuildSky(World& world, GameObject* parent, const Scenery& scenery) {
    GameObject& root = world.CreateObject("Sky", parent);
    root.SetActive(false);  // the pieces wake once their settings are in
    for (const Layer& layer : scenery.sky) BuildLayer(world, root, layer, false);
    root.SetActive(true);
    return root;
}

GameObject& BuildBackground(World& world, GameObject* parent, const Scenery& scenery) {
    GameObject& root = world.CreateObject("Background", parent);
    root.SetActive(false);
    for (const Layer& layer : scenery.layers) BuildLayer(world, root, layer, true);
    root.SetActive(true);
    return root;
}

}  // namespace

int RegisterScenery(World& world, const std::filesystem::path& contentFolder) {
    auto* resources = world.FindService<engine::ResourceRegistry>();
    const auto* manifest = world.FindService<engine::SpriteManifest>();
    const std::filesystem::path folder = contentFolder / "themes" / "scenery";
    std::error_code error;
    if (!resources || !manifest || !std::filesystem::is_directory(folder, error)) return 0;
    int registered = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".json") continue;
        std::shared_ptr<const Scenery> scenery;
        try {
            std::ifstream in(entry.path());
            scenery = std::make_shared<const Scenery>(ReadScenery(json::parse(in), *manifest));
        } catch (const std::exception& e) {
            engine::Log::Error("scenery file " + entry.path().string() + " is unreadable: " + e.what());
            continue;
        }
        resources->RegisterPrefab(StageTheme::ResourceName(scenery->number, "Sky"),
                                  [scenery](World& w, GameObject* parent) -> GameObject& { return BuildSky(w, parent, *scenery); });
        resources->RegisterPrefab(StageTheme::ResourceName(scenery->number, "Background"),
                                  [scenery](World& w, GameObject* parent) -> GameObject& {
                                      return BuildBackground(w, parent, *scenery);
                                  });
        ++registered;
    }
    return registered;
}
