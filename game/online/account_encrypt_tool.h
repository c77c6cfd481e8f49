// The account copy of the payload cipher (UTF-8): save data and the session refresh reply under the
// save-data additional key, unlock-flag uploads under the flag-data additional key.
#pragma once

#include <string>

#include "game/online/encrypt_tool_base.h"

namespace TarnCore::Account {

class EncryptTool : public EncryptToolBase<engine::TextBytes::Utf8> {
public:
    // The two fixed additional keys, settings shared with the server.
    static const std::string& SaveDataKey() { return GameSettings::Instance().saveDataKey; }
    static const std::string& FlagDataKey() { return GameSettings::Instance().flagDataKey; }
};

}  // namespace TarnCore::Account
