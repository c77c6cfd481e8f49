// Makes clips from recipe files on demand: every recipe of a folder is registered as the clip
// "Sounds/<file stem>" (its variants as "Sounds/<stem>~1", "~2", …), and the clip registry's loader reads
// and synthesises a recipe the first time its clip is asked for. A broken recipe is logged once as an error
// with the reason and gives no clip.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth/sound_recipe.h"

namespace engine {

class AudioClipRegistry;
class ResourceRegistry;

struct RecipeFileResult {
    std::optional<SoundRecipe> recipe;
    std::string error;  // names the file and the problem
    std::string text;   // the file's text, when it could be read
    explicit operator bool() const { return recipe.has_value(); }
};

class RecipeClipLoader {
public:
    static constexpr std::string_view kPrefix = "Sounds/";
    static constexpr char kVariantMark = '~';
    static constexpr std::size_t kMaxRecipeBytes = 1 << 20;

    // Registers each "*.json" directly in `folder` as the audio clip "Sounds/<stem>"; returns the clip names
    // in name order (none when the folder is missing).
    static std::vector<std::string> RegisterFolder(ResourceRegistry& resources, const std::filesystem::path& folder);

    // Makes `clips` answer the names registered in `resources` (and their variants) by synthesis. Parsed
    // recipes are kept, so asking for a variant a recipe does not have costs no new read.
    static void Install(AudioClipRegistry& clips, const ResourceRegistry& resources);

    static RecipeFileResult ReadRecipe(const std::filesystem::path& file);

    // "Sounds/se_fish", 2 -> "Sounds/se_fish~2"; variant 0 is the name itself.
    static std::string VariantName(std::string_view name, int variant);
};

}  // namespace engine
