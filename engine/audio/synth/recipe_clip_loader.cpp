/*
 * Turns recipe files on disk into audio clips on demand. RegisterFolder records each .json file
 * under a clip name without reading it; the loader set by Install reads and parses a file when one
 * of its names is first asked for, then synthesises the clip. Parsed recipes last as long as that
 * loader, while finished clips are shared by the whole process. A variant name leads to the same
 * file as its base name and differs only in pitch.
 */
#include "engine/audio/synth/recipe_clip_loader.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>

#include "engine/audio/audio_clip_registry.h"
#include "engine/audio/synth/sound_synth.h"
#include "engine/log/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/res/resource_registry.h"

namespace engine {
namespace {

// The base name and variant number of a clip name ("Sounds/a~2" -> "Sounds/a", 2).
std::pair<std::string_view, int> SplitVariant(std::string_view name) {
    const auto mark = name.rfind(RecipeClipLoader::kVariantMark);
    if (mark == std::string_view::npos) return {name, 0};
    int variant = 0;
    const std::string_view digits = name.substr(mark + 1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), variant);
    // The whole suffix must be a number of at least 1. Otherwise the mark counts as part of the
    // name, so "a~", "a~0" and "a~2x" come back unsplit with variant 0.
    if (ec != std::errc() || end != digits.data() + digits.size() || variant < 1) return {name, 0};
    return {name.substr(0, mark), variant};
}

// Synthesised clips are immutable and the same for the same recipe text, name and pitch: one made for a
// world is kept for every later world of the process (a replay worker makes a world a job; tests make many).
std::shared_ptr<const AudioClip> SynthesiseOnce(const std::string& name, const std::string& recipeText,
                                                const SoundRecipe& recipe, double semitones) {
    static std::mutex guard;
    static std::map<std::string, std::shared_ptr<const AudioClip>> made;
    // The recipe text is part of the key, so an edited file read by a later world gets a new clip,
    // not the old sound.
    std::string key = name + '\n' + std::to_string(semitones) + '\n' + recipeText;
    {
        // The lock is released before synthesis, so one slow clip does not hold up other threads.
        // Two threads may then make the same clip; emplace keeps the first and each caller still
        // gets a valid one.
        const std::lock_guard lock(guard);
        if (auto found = made.find(key); found != made.end()) return found->second;
    }
    std::shared_ptr<const AudioClip> clip = SoundSynth::Synthesise(name, recipe, semitones);
    const std::lock_guard lock(guard);
    // A null result is not kept, so a later request tries again.
    if (clip) made.emplace(std::move(key), clip);
    return clip;
}

}  // namespace

std::string RecipeClipLoader::VariantName(std::string_view name, int variant) {
    std::string out(name);
    if (variant > 0) out += kVariantMark + std::to_string(variant);
    return out;
}

std::vector<std::string> RecipeClipLoader::RegisterFolder(ResourceRegistry& resources,
                                                          const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
        std::string name = std::string(kPrefix) + entry.path().stem().string();
        resources.RegisterAudioClip({name, entry.path()});
        names.push_back(std::move(name));
    }
    // Directory order is unspecified; sorting gives the same list on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

RecipeFileResult RecipeClipLoader::ReadRecipe(const std::filesystem::path& file) {
    const FileReadResult read = ReadWholeFile(file, kMaxRecipeBytes);
    if (read.status != FileReadResult::Status::Ok)
        return {std::nullopt, "cannot read the sound recipe " + file.string() +
                                  (read.error.empty() ? std::string() : ": " + read.error),
            {}};
    SoundRecipeResult parsed = ParseSoundRecipe(read.bytes);
    if (!parsed) return {std::nullopt, "sound recipe " + file.string() + ": " + parsed.error, {}};
    return {std::move(parsed.recipe), {}, read.bytes};
}

void RecipeClipLoader::Install(AudioClipRegistry& clips, const ResourceRegistry& resources) {
    // Parsed recipes by file, with the text they were read from; a file that failed stays as nullopt, so its
    // error is logged once.
    struct Read {
        std::optional<SoundRecipe> recipe;
        std::string text;
    };
    auto recipes = std::make_shared<std::map<std::filesystem::path, Read>>();
    // The registry is held by reference and must outlive the loader. The recipe map is shared, so
    // copies of the std::function use one cache.
    clips.SetLoader([&resources, recipes](std::string_view name) -> std::shared_ptr<const AudioClip> {
        const auto [base, variant] = SplitVariant(name);
        const AudioClipInfo* info = resources.FindAudioClip(base);
        if (!info) return nullptr;
        auto found = recipes->find(info->file);
        if (found == recipes->end()) {
            RecipeFileResult read = ReadRecipe(info->file);
            if (!read) Log::Error(read.error);
            found = recipes->emplace(info->file, Read{std::move(read.recipe), std::move(read.text)}).first;
        }
        if (!found->second.recipe) return nullptr;
        const SoundRecipe& recipe = *found->second.recipe;
        // Variants count from 1: with three pitches, "~3" reads index 2 and "~4" answers null. The
        // base name plays at 0 semitones.
        if (variant > static_cast<int>(recipe.variants.size())) return nullptr;
        const double semitones = variant > 0 ? recipe.variants[static_cast<std::size_t>(variant - 1)] : 0.0;
        return SynthesiseOnce(std::string(name), found->second.text, recipe, semitones);
    });
}

}  // namespace engine
