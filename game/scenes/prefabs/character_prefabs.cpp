/*
 * Turns each character's JSON file into registered sprites and a prefab. RegisterCharacters reads
 * a file into a CharacterData, registering sprites as it goes, and then copies that data into the
 * prefab's lambda, so the JSON is not read again when a character is instantiated. The instances
 * share the one controller from CharacterController, and CharacterPose is given the animator, the
 * renderer and the pose list.
 */
#include "game/scenes/prefabs/character_prefabs.h"

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/res/resource_registry.h"
#include "game/run/character_pose.h"

namespace {

using nlohmann::json;

constexpr int kArtPixels = 256;  // the size a character picture is rasterised at

struct CharacterData {
    int number = 0;
    engine::Vector2 size{1, 1};
    engine::Vector2 pivot{0.5f, 0};
    std::vector<CharacterPose::Pose> poses;
};

// A state's position here is the "action" value that selects it, so Slide is 1 and Roll is 4;
// reordering the array changes what each number means. The loops in CharacterController also count
// on five entries.
constexpr const char* kActionStates[] = {"Run", "Slide", "Jump", "HighJump", "Roll"};

// Anything but a two-element array, including the null passed for a missing key, gives the
// fallback. An element that cannot be read as a number throws instead, which rejects the whole
// file.
engine::Vector2 ReadPair(const json& value, engine::Vector2 fallback) {
    if (!value.is_array() || value.size() != 2) return fallback;
    return {value[0].get<float>(), value[1].get<float>()};
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> CharacterController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddParameter("action");
        c->AddParameter("die");
        for (const char* state : kActionStates) c->AddState(state);
        c->AddState("Hit");
        c->AddState("Fall");
        // Five action states with four transitions to the others make 20, and one each to Hit and
        // Fall adds 10. None leads out of Hit or Fall.
        for (int from = 0; from < 5; ++from) {
            c->AddTransition(kActionStates[from], "Hit", "die", 1);
            c->AddTransition(kActionStates[from], "Fall", "die", 2);
            for (int to = 0; to < 5; ++to)
                if (to != from) c->AddTransition(kActionStates[from], kActionStates[to], "action", to);
        }
        return c;
    }();
    return controller;
}

int RegisterCharacters(engine::World& world, const std::filesystem::path& contentFolder) {
    auto* resources = world.FindService<engine::ResourceRegistry>();
    const std::filesystem::path folder = contentFolder / "characters";
    std::error_code error;
    if (!resources || !std::filesystem::is_directory(folder, error)) return 0;
    int registered = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".json") continue;
        CharacterData data;
        try {
            std::ifstream in(entry.path());
            const json doc = json::parse(in);
            data.number = doc.at("number").get<int>();
            data.size = ReadPair(doc.value("size", json()), data.size);
            data.pivot = ReadPair(doc.value("pivot", json()), data.pivot);
            const std::string prefix = "Character/" + std::to_string(data.number) + "/";
            const std::filesystem::path art = contentFolder / doc.at("art").get<std::string>();
            auto sprite = [&](const std::string& file, const std::string& name) {
                resources->RegisterSprite({name, kArtPixels, kArtPixels, art / (file + ".svg")});
                return engine::SpriteId::Of(name);
            };
            sprite(doc.value("icon", std::string("icon")), "Sprites/" + std::to_string(data.number) + "/ButtonIcon");
            // json iterates an object's keys in sorted order, so the poses follow the state names
            // alphabetically, whatever their order in the file.
            for (const auto& [state, pose] : doc.at("poses").items()) {
                CharacterPose::Pose p;
                p.state = state;
                p.frameTime = pose.value("frameTime", 0.1f);
                for (const auto& frame : pose.at("frames")) {
                    const std::string file = frame.get<std::string>();
                    p.frames.push_back(sprite(file, prefix + file));
                }
                data.poses.push_back(std::move(p));
            }
        } catch (const std::exception& e) {
            // The prefab is registered only after the whole file has been read, so a failure
            // half-way can leave some sprites registered but no prefab.
            engine::Log::Error("character file " + entry.path().string() + " is unreadable: " + e.what());
            continue;
        }
        const std::string name = "Character/" + std::to_string(data.number) + "/Character";
        resources->RegisterPrefab(name, [data](engine::World& w, engine::GameObject* parent) -> engine::GameObject& {
            engine::GameObject& root = w.CreateObject("Character", parent);
            engine::GameObject& model = w.CreateObject("Model", &root);
            auto& animator = model.AddComponent<engine::Animator>(CharacterController());
            // The controller's states carry no clips, so the animator only keeps track of the
            // state.
            animator.applyToTransform = false;
            auto& picture = model.AddComponent<engine::SpriteRenderer>();
            picture.size = data.size;
            picture.pivot = data.pivot;
            auto& pose = model.AddComponent<CharacterPose>();
            pose.animator = &animator;
            pose.target = &picture;
            pose.poses = data.poses;
            // Gives the renderer a first picture; with no poses, or no frames in the first pose,
            // the sprite is left unset.
            if (!data.poses.empty() && !data.poses.front().frames.empty()) picture.sprite = data.poses.front().frames.front();
            return root;
        });
        ++registered;
    }
    return registered;
}
