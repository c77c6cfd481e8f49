// Links that open the game ("floebolt:///?code=X"): picking one from the command line, and handing one
// from a second launch to the game that is already running (see DeepLinkListener for the other end).
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The socket file in the data folder on which the running game takes links.
inline constexpr std::string_view kLinkSocketName = "link.sock";
inline constexpr std::size_t kMaxLinkLength = 2048;

// A link of the game's own scheme ("floebolt:", any case), at most kMaxLinkLength bytes, with no control
// characters or spaces. Links come from outside (browsers, other programs), so nothing else is taken.
bool IsGameLink(std::string_view text);

// The first command-line argument after the program name that is a game link, or empty.
std::string LaunchLinkFromArguments(int argc, const char* const* argv);

enum class LinkHandOff {
    Delivered,      // the running game took the link
    NoRunningGame,  // nobody listens in this data folder: start normally with the link as launch link
    Failed,         // a game listens but did not confirm (busy, or not ours): the link may be lost
};

// Sends the link to the game running on `dataFolder` and waits up to `timeout` for its confirmation.
// Only a socket owned by this user, with a listener running as this user, is used.
LinkHandOff SendLinkToRunningGame(const std::filesystem::path& dataFolder, std::string_view link,
                                  std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

}  // namespace engine
