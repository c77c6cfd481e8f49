/*
 * Gathers content problems as lines of text instead of stopping at the first. The level and
 * pattern tables are loaded first, because each theme is then checked against them; the characters
 * come last. Themes are examined by building their templates in the given world and destroying
 * them again, while scenery and characters are only looked up in the resource registry.
 */
#include "game/scenes/content_check.h"

#include <algorithm>
#include <charconv>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/res/resource_registry.h"
#include "game/run/detect_hole.h"
#include "game/run/runner_manager.h"
#include "game/stage/stage_content.h"
#include "game/stage/stage_manager.h"
#include "game/stage/stage_theme.h"

namespace {

// Numbers of the files <folder>/<n>.json (themes, characters), in order.
std::vector<int> FileNumbers(const std::filesystem::path& folder) {
    std::vector<int> numbers;
    std::error_code error;
    // A missing folder gives an empty list, which the caller turns into its own message where a
    // file is required.
    if (!std::filesystem::is_directory(folder, error)) return numbers;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".json") continue;
        const std::string stem = entry.path().stem().string();
        int n = 0;
        const auto [end, bad] = std::from_chars(stem.data(), stem.data() + stem.size(), n);
        // The whole stem must be a number: "12" is taken, while "12b" stops at the b and is
        // skipped.
        if (bad == std::errc() && end == stem.data() + stem.size()) numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Appends the problems of one theme. `tables` is null when the tables could not be loaded; the
// theme's own lists are still checked then.
void CheckTheme(engine::World& world, int number, const std::string& file, const StageContent* tables,
                std::vector<std::string>& problems) {
    engine::ResourceRegistry& resources = world.Get<engine::ResourceRegistry>();
    const auto problem = [&](const std::string& text) { problems.push_back(file + ": " + text); };
    // Looked up before the stage is built, so missing scenery is reported even for a theme that
    // cannot be read.
    for (const char* part : {"Background", "Sky"})
        if (!resources.HasPrefab(StageTheme::ResourceName(number, part)))
            problem(std::string("the theme has no ") + part + " (content/themes/scenery)");
    // This is a real object in the world. Every path after the null check must reach the Destroy
    // at the end, so don't add an early return below.
    engine::GameObject* stage = resources.Instantiate(StageTheme::ResourceName(number, "Stage"));
    if (!stage) {
        problem("the theme could not be read (see the error above)");
        return;
    }
    const StageTheme* theme = stage->GetComponent<StageTheme>();
    if (!theme) {
        problem("the stage template carries no StageTheme");
    } else {
        if (theme->blockPrefabs.empty()) problem("\"blocks\" is empty: a stage is made of blocks");
        if (theme->blockPrefabs.size() > StageManager::kBlockKinds)
            problem("\"blocks\" has more than " + std::to_string(StageManager::kBlockKinds) + " templates");
        if (theme->obstaclePrefabs.size() > StageManager::kObstacleKinds)
            problem("\"obstacles\" has more than " + std::to_string(StageManager::kObstacleKinds) + " templates");
        // Pickups must match the count exactly, while blocks and obstacles only have an upper
        // limit.
        if (theme->fishPrefabs.size() != StageManager::kFishKinds)
            problem("\"pickups\" has " + std::to_string(theme->fishPrefabs.size()) + " templates; the stage draws " +
                    std::to_string(StageManager::kFishKinds) + " kinds");
        if (!theme->eatEffect) problem("\"effect\" is missing: pickups need their effect");
        // With no blocks there are no template numbers for the tables to refer to, and the empty
        // list has already been reported.
        if (tables && !theme->blockPrefabs.empty()) {
            const std::vector<int> holes = ContentCheck::HoleTemplates(*theme);
            for (const std::string& line : tables->Check(static_cast<int>(theme->blockPrefabs.size()),
                                                         static_cast<int>(theme->obstaclePrefabs.size()), holes))
                problems.push_back(line + " (with the templates of " + file + ")");
        }
    }
    world.Destroy(*stage);
}

}  // namespace

// Builds each block template in turn, searches it and its children for a hole detector, and
// destroys it before the next. The result is in ascending order: detectors in templates 2 and 5
// give {2, 5}.
std::vector<int> ContentCheck::HoleTemplates(const StageTheme& theme) {
    std::vector<int> holes;
    for (std::size_t i = 0; i < theme.blockPrefabs.size(); ++i) {
        engine::GameObject& block = StageTheme::Make(theme.blockPrefabs[i]);
        if (!block.GetComponentsInChildren<Detect_Hole>(true).empty()) holes.push_back(static_cast<int>(i));
        block.world().Destroy(block);
    }
    return holes;
}

std::vector<std::string> ContentCheck::Run(engine::World& world, const std::filesystem::path& contentFolder) {
    std::vector<std::string> problems;
    world.MakeCurrent();
    StageContent tables;
    // A failed load leaves this false and the check goes on without tables, so one run can report
    // both a broken table and broken themes.
    bool tablesRead = false;
    try {
        tables = StageContent::Load(contentFolder.string());
        tablesRead = true;
    } catch (const ContentError& e) {
        problems.push_back(e.what());
    }

    const std::filesystem::path themeFolder = contentFolder / "themes";
    const std::vector<int> themes = FileNumbers(themeFolder);
    if (std::find(themes.begin(), themes.end(), 0) == themes.end())
        problems.push_back((themeFolder / "0.json").string() + ": the starting theme 0 is missing");
    for (const int number : themes)
        CheckTheme(world, number, (themeFolder / (std::to_string(number) + ".json")).string(),
                   tablesRead ? &tables : nullptr, problems);

    const std::filesystem::path characterFolder = contentFolder / "characters";
    const std::string starting = std::to_string(RunnerManager::kStartingCharacter);
    const engine::ResourceRegistry& resources = world.Get<engine::ResourceRegistry>();
    // Asks the registry rather than the folder, so a missing file and an unreadable one are both
    // caught.
    if (!resources.HasPrefab("Character/" + starting + "/Character"))
        problems.push_back(characterFolder.string() + ": the starting character " + starting + " has no model");
    for (const int number : FileNumbers(characterFolder)) {
        const std::string character = std::to_string(number);
        // The starting character is left out because its absence was reported above. For the
        // others, a file without a registered prefab counts as a problem.
        if (character != starting && !resources.HasPrefab("Character/" + character + "/Character"))
            problems.push_back((characterFolder / (character + ".json")).string() +
                               ": the character could not be read (see the error above)");
    }
    return problems;
}
