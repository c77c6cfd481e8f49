// The launch check of the content the game scene is built from: the level and pattern tables against every
// stage theme found in content/themes, each theme's templates and scenery, and the starting character. A
// broken file is named with its field before the first frame, instead of a crash or a stage running
// backwards later.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class World;
}

class StageTheme;

class ContentCheck {
public:
    // One line per problem ("levels.json, level 2: \"speed\" ..."); empty when the content is whole. Needs the
    // world's prefabs registered (RegisterGameContent); the templates it builds to look inside are destroyed.
    static std::vector<std::string> Run(engine::World& world, const std::filesystem::path& contentFolder);

    // Block template numbers of the theme whose templates carry a hole detector.
    static std::vector<int> HoleTemplates(const StageTheme& theme);
};
