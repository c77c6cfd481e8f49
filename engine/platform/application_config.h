// What the program's entry point tells the platform services: folders, version, server root, launch link.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

struct ApplicationConfig {
    std::filesystem::path dataFolder;     // --data-dir; empty: $XDG_DATA_HOME/floebolt, else ~/.local/share/floebolt
    std::filesystem::path contentFolder;  // empty: "content" next to the executable, else the source tree's
    std::string version;                  // the build's version text
    std::string serverRoot;               // the game server's root address; reachability probes its host and port
    std::string launchLink;               // the "floebolt:" link the game was started with, or empty
    bool listenForLinks = true;           // take links from later launches over the data folder's socket
};

}  // namespace engine
