/*
 * Turns each theme's JSON description into a stage prefab that can be built later.
 * RegisterStageThemes lets a ThemeReader check one file and fill a ThemeData, registering the
 * pictures it names on the way, then registers a builder that holds the data by shared pointer.
 * That builder makes only the StageTheme object; the blocks, obstacles, pickups and effect are
 * further closures over the same data and come into being when they are called. Bad files are thus
 * reported at registration, while building works from data that no longer changes. The two
 * animator controllers are shared by the looks.
 */
#include "game/scenes/prefabs/stage_theme_prefabs.h"

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/res/resource_registry.h"
#include "game/run/detect.h"
#include "game/run/detect_big_fish.h"
#include "game/run/detect_die.h"
#include "game/run/detect_fish.h"
#include "game/run/detect_hole.h"
#include "game/run/detect_roll.h"
#include "game/run/detect_snow.h"
#include "game/run/eaten_effect.h"
#include "game/stage/particle_auto_hide.h"
#include "game/stage/random_object.h"
#include "game/stage/stage_block.h"
#include "game/stage/stage_obstacle.h"
#include "game/stage/stage_theme.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using nlohmann::json;

// Drawing order within the world pass: blocks at the back, then obstacles, pickups, the hero (0), effects.
constexpr int kBlockOrder = -10;
constexpr int kObstacleOrder = -5;
constexpr int kPickupOrder = -2;
constexpr int kEffectOrder = 5;

struct Look {
    engine::SpriteId sprite;
    Vector2 size{1, 1};
    Vector2 pivot{0.5f, 0.5f};
    bool flipX = false;
};

enum class DetectorKind { None, Slow, Die, Hole, Roll };

struct Detector {
    DetectorKind kind = DetectorKind::None;
    engine::Rect box;  // relative to the template's origin
};

struct BlockData {
    std::string name;
    Look look;
    Detector detector;
};

struct ObstacleData {
    std::string name;
    std::vector<Look> looks;
    Detector detector;
    bool hit = false;
};

enum class PickupKind { Fish, BigFish, Snow };

struct PickupData {
    std::string name;
    PickupKind kind = PickupKind::Fish;
    engine::Rect box;
    std::vector<Look> normal;
    std::vector<Look> bonus;
};

// The position in the theme's list is the effect's number, so an entry without a sprite stays in
// the list as a blank instead of being left out, and BuildEffect makes a child for it all the
// same.
struct EffectData {
    engine::SpriteId sprite;
    int count = 0;  // 0: no effect under this number
    float size = 0.2f;
    float speed = 1.6f;
};

// Filled once by ThemeReader and const from then on. The builders keep a shared pointer to it and
// an index into its lists, so the lists must not shrink or be reordered after registration.
struct ThemeData {
    int number = 0;
    engine::Color sky, equator, ground;
    std::vector<BlockData> blocks;
    std::vector<ObstacleData> obstacles;
    std::vector<PickupData> pickups;
    std::vector<EffectData> effects;
};

// ---- reading

class ThemeReader {
public:
    ThemeReader(engine::ResourceRegistry& resources, std::filesystem::path artFolder)
        : resources_(resources), art_(std::move(artFolder)) {}

    // Keys fetched with at() are required and throw when missing; those fetched with value() have
    // a default. One throw gives up the whole theme, though sprites registered up to that point
    // stay in the registry.
    ThemeData Read(const json& doc) {
        ThemeData theme;
        theme.number = doc.at("number").get<int>();
        const json& ambient = doc.at("ambient");
        theme.sky = ReadColor(ambient.at("sky"));
        theme.equator = ReadColor(ambient.at("equator"));
        theme.ground = ReadColor(ambient.at("ground"));
        for (const json& b : doc.at("blocks")) {
            theme.blocks.push_back({b.at("name").get<std::string>(), ReadLook(b.at("look")), ReadDetector(b)});
        }
        for (const json& o : doc.at("obstacles")) {
            ObstacleData data{o.at("name").get<std::string>(), {}, ReadDetector(o), o.value("hit", false)};
            for (const json& look : o.at("looks")) data.looks.push_back(ReadLook(look));
            theme.obstacles.push_back(std::move(data));
        }
        for (const json& p : doc.at("pickups")) {
            PickupData data;
            data.name = p.at("name").get<std::string>();
            const std::string kind = p.at("kind").get<std::string>();
            // An unknown kind is refused rather than read as the Fish default of PickupData, so a
            // misspelling shows up in the log.
            if (kind == "fish") data.kind = PickupKind::Fish;
            else if (kind == "bigfish") data.kind = PickupKind::BigFish;
            else if (kind == "snow") data.kind = PickupKind::Snow;
            else throw std::runtime_error("pickup kind \"" + kind + "\" is not fish, bigfish or snow");
            data.box = ReadBox(p.at("box"));
            for (const json& look : p.at("normal")) data.normal.push_back(ReadLook(look));
            for (const json& look : p.at("bonus")) data.bonus.push_back(ReadLook(look));
            theme.pickups.push_back(std::move(data));
        }
        for (const json& e : doc.at("effect")) {
            EffectData data;
            // Without a sprite the data keeps count 0. With a sprite but no count, 6 particles are
            // used; size and speed fall back to the struct's 0.2 and 1.6.
            if (e.contains("sprite")) {
                data.sprite = Sprite(e.at("sprite").get<std::string>());
                data.count = e.value("count", 6);
                data.size = e.value("size", data.size);
                data.speed = e.value("speed", data.speed);
            }
            theme.effects.push_back(data);
        }
        return theme;
    }

private:
    static engine::Color ReadColor(const json& value) {
        // The length and the '#' are checked first, so substr(1) yields six characters: "#2a6fc9"
        // becomes "2a6fc9" and, read in base 16, 0x2a6fc9.
        const std::string text = value.get<std::string>();
        if (text.size() != 7 || text[0] != '#') throw std::runtime_error("colour \"" + text + "\" is not #rrggbb");
        return engine::Color::Hex(static_cast<unsigned>(std::stoul(text.substr(1), nullptr, 16)));
    }
    static Vector2 ReadPair(const json& value) {
        if (!value.is_array() || value.size() != 2) throw std::runtime_error("a pair is [x, y]");
        return {value[0].get<float>(), value[1].get<float>()};
    }
    static engine::Rect ReadBox(const json& value) {
        if (!value.is_array() || value.size() != 4) throw std::runtime_error("a box is [xMin, yMin, xMax, yMax]");
        const float x0 = value[0].get<float>(), y0 = value[1].get<float>();
        // The file gives two corners, the rectangle wants a corner and a size: [-1, 0, 2, 0.5]
        // becomes x -1, y 0, width 3, height 0.5. The minimum has to come first, or the size turns
        // negative.
        return {x0, y0, value[2].get<float>() - x0, value[3].get<float>() - y0};
    }
    static Detector ReadDetector(const json& owner) {
        Detector detector;
        if (!owner.contains("detector")) return detector;
        const json& d = owner.at("detector");
        const std::string kind = d.at("kind").get<std::string>();
        if (kind == "slow") detector.kind = DetectorKind::Slow;
        else if (kind == "die") detector.kind = DetectorKind::Die;
        else if (kind == "hole") detector.kind = DetectorKind::Hole;
        else if (kind == "roll") detector.kind = DetectorKind::Roll;
        else throw std::runtime_error("detector kind \"" + kind + "\" is not slow, die, hole or roll");
        detector.box = ReadBox(d.at("box"));
        return detector;
    }
    Look ReadLook(const json& value) {
        Look look;
        look.sprite = Sprite(value.at("sprite").get<std::string>());
        look.size = ReadPair(value.at("size"));
        look.pivot = value.contains("pivot") ? ReadPair(value.at("pivot")) : Vector2{0.5f, 0.5f};
        look.flipX = value.value("flipX", false);
        return look;
    }
    // Registers the picture content/art/<path>.svg under the name <path>, sized as its file says.
    engine::SpriteId Sprite(const std::string& path) {
        if (!engine::ResourceRegistry::IsSafeName(path)) throw std::runtime_error("art path \"" + path + "\" is not safe");
        const std::filesystem::path file = art_ / (path + ".svg");
        // A picture named by several looks or themes is opened and measured once; later mentions
        // go straight to the id.
        if (!resources_.FindSprite(path)) {
            std::ifstream in(file);
            if (!in) throw std::runtime_error("art " + file.string() + " is missing");
            std::string head(512, '\0');
            in.read(head.data(), static_cast<std::streamsize>(head.size()));
            // A file shorter than the 512 bytes ends the read early; cutting head to the bytes
            // read keeps the padding zeros out of the search.
            head.resize(static_cast<std::size_t>(in.gcount()));
            // Compiled once for all pictures. It wants height right after width, with plain
            // numbers: a width of "64px" does not match. The raw string needs its own delimiter,
            // re, because the pattern contains a bracket followed by a quote, which would end the
            // literal early.
            static const std::regex size(R"re(width="([0-9.]+)"\s+height="([0-9.]+)")re");
            std::smatch match;
            // Used when the head has no matching pair. Otherwise fractions are cut off, so a width
            // of "128.5" registers as 128.
            int width = 96, height = 96;
            if (std::regex_search(head, match, size)) {
                width = static_cast<int>(std::stof(match[1].str()));
                height = static_cast<int>(std::stof(match[2].str()));
            }
            resources_.RegisterSprite({path, width, height, file});
        }
        return engine::SpriteId::Of(path);
    }

    engine::ResourceRegistry& resources_;
    std::filesystem::path art_;
};

// ---- building

engine::SpriteRenderer& AddLook(GameObject& object, const Look& look, int order) {
    auto& picture = object.AddComponent<engine::SpriteRenderer>();
    picture.sprite = look.sprite;
    picture.size = look.size;
    picture.pivot = look.pivot;
    picture.flipX = look.flipX;
    picture.sortingOrder = order;
    return picture;
}

// The rectangle is kept by its minimum corner, while the collider is given a size and a centre: x
// -1 with width 3 gives a centre of 0.5.
void AddBox(GameObject& object, const engine::Rect& box) {
    object.AddComponent<engine::BoxCollider>(Vector2{box.width, box.height},
                                             Vector2{box.x + box.width * 0.5f, box.y + box.height * 0.5f});
}

// Slow has no class of its own: it leaves the switch and gets the plain Detect, as does an
// obstacle whose file entry names no detector. Blocks of kind None never come here, since
// BuildBlock skips the detector object for them.
Detect& AddDetect(GameObject& object, DetectorKind kind) {
    switch (kind) {
        case DetectorKind::Die: return object.AddComponent<Detect_Die>();
        case DetectorKind::Hole: return object.AddComponent<Detect_Hole>();
        case DetectorKind::Roll: return object.AddComponent<Detect_Roll>();
        case DetectorKind::Slow:
        case DetectorKind::None: break;
    }
    return object.AddComponent<Detect>();
}

GameObject& BuildBlock(World& world, GameObject* parent, const BlockData& data) {
    GameObject& root = world.CreateObject(data.name, parent);
    root.AddComponent<StageBlock>();
    AddLook(world.CreateObject("Look", &root), data.look, kBlockOrder);
    if (data.detector.kind != DetectorKind::None) {
        GameObject& detector = world.CreateObject("Detector", &root);
        AddBox(detector, data.detector.box);
        AddDetect(detector, data.detector.kind);
    }
    return root;
}

// The detector is a sibling of the looks, not a child, so it stays in place whichever look is
// switched on. It is made even when the file names none, so the obstacle's detect is always set.
GameObject& BuildObstacle(World& world, GameObject* parent, const ObstacleData& data) {
    GameObject& root = world.CreateObject(data.name, parent);
    auto& obstacle = root.AddComponent<StageObstacle>();
    for (std::size_t i = 0; i < data.looks.size(); ++i) {
        GameObject& look = world.CreateObject("BLOCK_" + std::to_string(i), &root);
        AddLook(look, data.looks[i], kObstacleOrder);
        obstacle.looks.push_back(&look);
        engine::Animator* hit = data.hit ? &look.AddComponent<engine::Animator>(ObstacleHitController()) : nullptr;
        if (hit) hit->poseWhenDrawn = true;  // only the picture shakes: the detector is beside the looks
        // Pushed even when null, or the indices of animes would no longer match those of looks.
        obstacle.animes.push_back(hit);
    }
    GameObject& detector = world.CreateObject("Detector", &root);
    AddBox(detector, data.detector.box);
    obstacle.detect = &AddDetect(detector, data.detector.kind);
    // Until its first use draws a look, the obstacle shows its first one.
    for (std::size_t i = 1; i < obstacle.looks.size(); ++i) obstacle.looks[i]->SetActive(false);
    return root;
}

// A pickup's look: one picture, or several of which a RandomObject shows one.
GameObject& BuildPickupLook(World& world, GameObject& root, const char* name, const std::vector<Look>& looks,
                            RandomObject** randomOut) {
    GameObject& holder = world.CreateObject(name, &root);
    // The bob moves only the picture (the pickup's box is on the root above): posed when drawn.
    holder.AddComponent<engine::Animator>(PickupBobController()).poseWhenDrawn = true;
    // A single picture goes on the holder itself and randomOut is left alone, so the caller's
    // pointer keeps the null it started with.
    if (looks.size() == 1) {
        AddLook(holder, looks.front(), kPickupOrder);
        return holder;
    }
    auto& random = holder.AddComponent<RandomObject>();
    for (std::size_t i = 0; i < looks.size(); ++i) {
        GameObject& look = world.CreateObject("Look" + std::to_string(i), &holder);
        AddLook(look, looks[i], kPickupOrder);
        random.targets.push_back(&look);
    }
    // The look is drawn when the holder next becomes active; draw one now for the first use.
    holder.SetActive(false);
    holder.SetActive(true);
    if (randomOut) *randomOut = &random;
    return holder;
}

GameObject& BuildPickup(World& world, GameObject* parent, const PickupData& data) {
    GameObject& root = world.CreateObject(data.name, parent);
    AddBox(root, data.box);
    // Both pointers lead to the same component for a fish: pickup as the common base that takes
    // the looks, fish under its own class. For the other kinds fish stays null, which guards the
    // last step.
    DetectPickup* pickup = nullptr;
    Detect_Fish* fish = nullptr;
    switch (data.kind) {
        case PickupKind::Fish: pickup = fish = &root.AddComponent<Detect_Fish>(); break;
        case PickupKind::BigFish: pickup = &root.AddComponent<Detect_BigFish>(); break;
        case PickupKind::Snow: pickup = &root.AddComponent<Detect_Snow>(); break;
    }
    RandomObject* randomLook = nullptr;
    pickup->normal = &BuildPickupLook(world, root, "Normal", data.normal, &randomLook);
    pickup->bonus = &BuildPickupLook(world, root, "Bonus", data.bonus, nullptr);
    // Hidden after it is built, not before: with several pictures BuildPickupLook ends by
    // switching its holder on.
    pickup->bonus->SetActive(false);
    // Comes from the normal look alone, and is null when that look has a single picture.
    if (fish) fish->randomObj = randomLook;
    return root;
}

GameObject& BuildEffect(World& world, GameObject* parent, const std::vector<EffectData>& effects) {
    GameObject& root = world.CreateObject("EatEffect", parent);
    auto& eaten = root.AddComponent<EatenEffect>();
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const EffectData& data = effects[i];
        GameObject& child = world.CreateObject("Effect" + std::to_string(i), &root);
        // Switched off before the particle system is added, so the settings below are complete
        // before the child first becomes active.
        child.SetActive(false);
        if (data.count > 0) {
            auto& burst = child.AddComponent<engine::ParticleSystem>(data.count);
            burst.loop = false;
            burst.duration = 0.05f;
            // With emission at 0 and no looping, the particles come from the burst alone. Their
            // lifetime of 0.45 is longer than the duration of 0.05, so they outlast it.
            burst.emissionRate = 0;
            burst.burstCount = data.count;
            burst.startLifetime = 0.45f;
            burst.startSpeed = data.speed;
            burst.startSize = data.size;
            burst.spreadAngle = 180;
            burst.gravity = 2;
            burst.endSizeScale = 0.4f;
            burst.sprite = data.sprite;
            burst.sortingOrder = kEffectOrder;
            child.AddComponent<ParticleAutoHide>();
        }
        eaten.effects.push_back(&child);
    }
    return root;
}

// Nothing but the root is created here. Each closure copies the shared pointer, the list entries
// with their index, so the data lives as long as a template that can still be built from it.
GameObject& BuildStageTemplate(World& world, GameObject* parent, const std::shared_ptr<const ThemeData>& theme) {
    GameObject& root = world.CreateObject("Theme" + std::to_string(theme->number) + "Stage", parent);
    auto& stage = root.AddComponent<StageTheme>();
    stage.skyColor = theme->sky;
    stage.equatorColor = theme->equator;
    // The file's ambient "ground" colour goes into the field named groupColor.
    stage.groupColor = theme->ground;
    stage.fishIcon = StageTheme::ResourceName(theme->number, "Icon/bigfish");
    stage.snowIcon = StageTheme::ResourceName(theme->number, "Icon/snow");
    stage.bonusIcon = StageTheme::ResourceName(theme->number, "Icon/bonus");
    for (std::size_t i = 0; i < theme->blocks.size(); ++i)
        stage.blockPrefabs.push_back([theme, i](World& w, GameObject* p) -> GameObject& { return BuildBlock(w, p, theme->blocks[i]); });
    for (std::size_t i = 0; i < theme->obstacles.size(); ++i)
        stage.obstaclePrefabs.push_back([theme, i](World& w, GameObject* p) -> GameObject& { return BuildObstacle(w, p, theme->obstacles[i]); });
    for (std::size_t i = 0; i < theme->pickups.size(); ++i)
        stage.fishPrefabs.push_back([theme, i](World& w, GameObject* p) -> GameObject& { return BuildPickup(w, p, theme->pickups[i]); });
    stage.eatEffect = [theme](World& w, GameObject* p) -> GameObject& { return BuildEffect(w, p, theme->effects); };
    return root;
}

}  // namespace

// Built on the first call and then shared; being const, one copy can serve many animators. No
// transition leads back out of Hit here.
std::shared_ptr<const engine::AnimatorController> ObstacleHitController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        engine::AnimationClip shake;
        shake.duration = 0.36f;
        // Squashes first (1.15 wide, 0.85 high at 0.08), then stretches slightly at 0.2, while the
        // tilt dies away from 8 to -6 to 3. Both tracks end at 0.36 in the rest pose, so a new
        // duration means moving their last keys too.
        shake.scale = {{0, {1, 1, 1}}, {0.08f, {1.15f, 0.85f, 1}}, {0.2f, {0.94f, 1.06f, 1}}, {0.36f, {1, 1, 1}}};
        shake.rotationZ = {{0, 0}, {0.06f, 8}, {0.14f, -6}, {0.22f, 3}, {0.36f, 0}};
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddParameter("action");
        c->AddState("Idle");
        c->AddState("Hit", shake);
        c->AddTransition("Idle", "Hit", "action", 1);
        return c;
    }();
    return controller;
}

std::shared_ptr<const engine::AnimatorController> PickupBobController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        engine::AnimationClip bob;
        bob.duration = 1.2f;
        bob.loop = true;
        // The first and last keys are equal, so the loop closes without a jump; halfway, at 0.6,
        // the picture stands 0.05 higher.
        bob.positionOffset = {{0, {0, 0, 0}}, {0.6f, {0, 0.05f, 0}}, {1.2f, {0, 0, 0}}};
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState("Bob", bob);
        return c;
    }();
    return controller;
}

int RegisterStageThemes(World& world, const std::filesystem::path& contentFolder) {
    auto* resources = world.FindService<engine::ResourceRegistry>();
    const std::filesystem::path folder = contentFolder / "themes";
    std::error_code error;
    if (!resources || !std::filesystem::is_directory(folder, error)) return 0;
    int registered = 0;
    // Not recursive: the scenery files in the subfolder themes/scenery, which have a different
    // layout, are not picked up here.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".json") continue;
        std::shared_ptr<const ThemeData> theme;
        try {
            // A failed open is not tested for: the parser then meets empty input and throws, and
            // the catch below logs it like a syntax error.
            std::ifstream in(entry.path());
            ThemeReader reader(*resources, contentFolder / "art");
            theme = std::make_shared<const ThemeData>(reader.Read(json::parse(in)));
        } catch (const std::exception& e) {
            engine::Log::Error("theme file " + entry.path().string() + " is unreadable: " + e.what());
            continue;
        }
        // The number written inside the file decides the prefab's name, not the file's own name.
        // The closure keeps the ThemeData alive after this turn of the loop.
        resources->RegisterPrefab(StageTheme::ResourceName(theme->number, "Stage"),
                                  [theme](World& w, GameObject* parent) -> GameObject& {
                                      return BuildStageTemplate(w, parent, theme);
                                  });
        ++registered;
    }
    return registered;
}
