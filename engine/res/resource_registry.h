// Named resources: prefab factories, sprites, text resources and audio clips, looked up by path-like names
// ("Character/1000/Character", "Sprites/1000/ButtonIcon", "Ver3/General", "Sounds/jump").
// Reached in game code through engine::Resources(), the registry registered as a service of the current world.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace engine {

// A picture by name: its pixel size (what "native size" means) and the art file the renderer rasterises.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::filesystem::path file;
};

// A sound by name and the recipe or sample file the audio backend makes it from.
struct AudioClipInfo {
    std::string name;
    std::filesystem::path file;
};

// Contract: a missing name is an ordinary answer (null or nullopt) and is not logged; the caller decides
// whether it matters. Registering a name again replaces the earlier entry.
class ResourceRegistry : public WorldService {
public:
    // Builds the prefab in the world under `parent` (null: a root object) and returns its root object.
    using PrefabFactory = std::function<GameObject&(World&, GameObject* parent)>;

    // Text resources not registered in code are read from files under these folders (see LoadText).
    explicit ResourceRegistry(World& world, std::vector<std::filesystem::path> textFolders = {});

    // ---- prefabs
    void RegisterPrefab(std::string name, PrefabFactory factory);
    bool HasPrefab(std::string_view name) const;
    // The new object under `parent`, or null when no prefab has that name.
    GameObject* Instantiate(std::string_view name, GameObject* parent = nullptr);

    // ---- sprites
    void RegisterSprite(Sprite sprite);
    // A sprite drawn from an SVG art file, measured as the file's root element declares. False, and nothing
    // registered, when the file is missing or declares no usable size.
    bool RegisterSpriteFile(std::string name, std::filesystem::path svgFile);
    const Sprite* FindSprite(std::string_view name) const;

    // ---- text resources
    void RegisterText(std::string name, std::string text);
    // A registered text, else the first file found for the name under the text folders, tried as given and
    // with the extensions ".txt", ".csv", ".json" and ".bytes". Names that could leave the folders
    // (absolute, "..", "\", NUL) find nothing.
    std::optional<std::string> LoadText(std::string_view name) const;
    void AddTextFolder(std::filesystem::path folder);

    // ---- audio clips
    void RegisterAudioClip(AudioClipInfo clip);
    const AudioClipInfo* FindAudioClip(std::string_view name) const;

    // A resource name that stays inside any folder it is joined to: relative, no "." or ".." part,
    // no empty part, no backslash, no NUL.
    static bool IsSafeName(std::string_view name);

private:
    World& world_;
    std::map<std::string, PrefabFactory, std::less<>> prefabs_;
    std::map<std::string, Sprite, std::less<>> sprites_;
    std::map<std::string, std::string, std::less<>> texts_;
    std::map<std::string, AudioClipInfo, std::less<>> clips_;
    std::vector<std::filesystem::path> textFolders_;
};

// The registry of the current world (registered by the platform services).
inline ResourceRegistry& Resources() { return World::Current().Get<ResourceRegistry>(); }

}  // namespace engine
