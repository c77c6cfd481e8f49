// The operator's commands of floebolt-server, run instead of the server (on the same data folder and
// configuration, also while the server runs):
//
//   floebolt-server backup FILE [--data-dir DIR] [--config FILE]
//       a consistent copy of the live database (SQLite's online backup), written under a temporary name
//       and renamed, mode 0600
//   floebolt-server admin find TEXT                   a player by number, name or e-mail address
//   floebolt-server admin rename ID NAME
//   floebolt-server admin reset-password ID           the new password on standard input; ends its sessions
//   floebolt-server admin remove-score ID best|total|both
//   floebolt-server admin delete ID                   the account with everything kept for it
//
// Exit status: 0 done, 1 refused or failed (the reason on standard error), 2 a wrong command line.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace server {

// Runs the command when the first argument names one; none when it does not (the server runs).
std::optional<int> RunOperatorCommand(std::span<const std::string_view> args);

}  // namespace server
