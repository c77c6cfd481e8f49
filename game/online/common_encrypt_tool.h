// The common copy of the payload cipher (UTF-8): remote setting and data tables, their cached files and
// built-in copies; the additional key is the table's name.
#pragma once

#include "game/online/encrypt_tool_base.h"

namespace TarnCore::Common {

class CommonEncryptTool : public EncryptToolBase<engine::TextBytes::Utf8> {};

}  // namespace TarnCore::Common
