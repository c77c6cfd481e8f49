/*
 * Registers the recipe sounds and a prefab that builds the audio manager with its channels.
 * RegisterAudioContent collects the recipe names, installs the clip loader and stores the names in
 * the prefab's lambda. BuildTemplate runs later, when the prefab is instantiated, and asks the
 * clip registry for each of those names, so the loader has to be installed by then.
 */
#include "game/scenes/prefabs/audio_manager_prefab.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip_registry.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth/recipe_clip_loader.h"
#include "engine/core/world.h"
#include "engine/res/resource_registry.h"
#include "game/audio/audio_manager.h"

namespace {

// Effects that play many times a run, kept with the template (key, sound file as in the "Sound" table).
constexpr std::pair<const char*, const char*> kPreloaded[] = {
    {"Fish", "se_fish"}, {"Icecream", "se_icecream"}, {"Bonus", "se_snow"}, {"Jump", "se_jump"}};

engine::AudioSource& Channel(engine::World& world, engine::GameObject& parent, const char* name, bool loop) {
    engine::AudioSource& source = world.CreateObject(name, &parent).AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.loop = loop;
    return source;
}

engine::GameObject& BuildTemplate(engine::World& world, engine::GameObject* parent,
                                  const std::vector<std::string>& clipNames) {
    engine::GameObject& root = world.CreateObject("AudioManager", parent);
    engine::AudioSource& music = Channel(world, root, "BGM", true);
    // Element 0 is the one-shot channel and the loop channels follow as SE1 to SE3, so an index in
    // seSource matches the number in the object's name.
    std::vector<engine::AudioSource*> channels{&Channel(world, root, "SE0", false)};
    for (int i = 1; i <= AudioManagerTemplate::kLoopChannels; ++i)
        channels.push_back(&Channel(world, root, ("SE" + std::to_string(i)).c_str(), true));

    AudioManager& manager = root.AddComponent<AudioManager>();
    manager.bgmSource = &music;
    manager.seSource = std::move(channels);
    if (auto* clips = world.FindService<engine::AudioClipRegistry>()) {
        for (const std::string& name : clipNames) clips->Find(name);  // made now, kept by the registry
        for (const auto& [key, file] : kPreloaded) {
            // Key and clip are added together or not at all, which keeps preloadKey and
            // preloadClip parallel; an effect whose clip is not found is left out of both.
            if (auto clip = clips->Find(std::string(AudioManager::kClipFolder) + file)) {
                manager.preloadKey.emplace_back(key);
                manager.preloadClip.push_back(std::move(clip));
            }
        }
    }
    return root;
}

}  // namespace

int RegisterAudioContent(engine::World& world, const std::filesystem::path& contentFolder) {
    auto* resources = world.FindService<engine::ResourceRegistry>();
    if (!resources) return 0;
    std::vector<std::string> names = engine::RecipeClipLoader::RegisterFolder(*resources, contentFolder / "sounds");
    if (auto* clips = world.FindService<engine::AudioClipRegistry>()) engine::RecipeClipLoader::Install(*clips, *resources);
    // Counted before the names are moved into the lambda below, because the vector's contents
    // can't be relied on afterwards.
    const int count = static_cast<int>(names.size());
    resources->RegisterPrefab(std::string(AudioManager::kTemplateName),
                              [names = std::move(names)](engine::World& w, engine::GameObject* parent) -> engine::GameObject& {
                                  return BuildTemplate(w, parent, names);
                              });
    return count;
}
