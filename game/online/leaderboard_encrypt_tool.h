// The leaderboard copy of the payload cipher (UTF-8): the signed run text (additional key: the run's end
// time), the total text (the sent increment) and the rank and result replies (no additional key).
#pragma once

#include "game/online/encrypt_tool_base.h"

namespace TarnCore::Leaderboard {

class EncryptTool : public EncryptToolBase<engine::TextBytes::Utf8> {};

}  // namespace TarnCore::Leaderboard
