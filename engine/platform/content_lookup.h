// Where the game's content folder is, from any build folder and after installing: in order, the folder
// named on the command line, the FLOEBOLT_CONTENT environment variable, the install prefix (relative to the
// program, then the prefix it was built for), then beside the program and beside the checkout it was built
// from. A folder named on purpose (option or variable) that is not a content folder is an error, not a
// reason to look elsewhere.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class ContentLookup {
public:
    static constexpr const char* kEnvironmentVariable = "FLOEBOLT_CONTENT";

    std::filesystem::path option;            // --content DIR; empty when not given
    std::filesystem::path executableFolder;  // the running program's folder
    std::filesystem::path installFolder;     // <prefix>/share/floebolt/content of the build; may be empty
    std::filesystem::path sourceFolder;      // the checkout's content/ of the build; may be empty

    struct Result {
        std::filesystem::path folder;     // empty when none was found
        std::string error;                // why none was taken, with every place looked at
        std::vector<std::string> looked;  // each place tried, in order ("<path> (install prefix)")
    };
    Result Find() const;

    // A folder that holds the game's content (its settings file, levels and themes).
    static bool IsContentFolder(const std::filesystem::path& folder);
};

}  // namespace engine
