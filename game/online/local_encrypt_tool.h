// The game's local copy of the payload cipher (ASCII: every non-ASCII character becomes "?"), for the local
// object store; the additional key is empty.
#pragma once

#include "game/online/encrypt_tool_base.h"

class LocalEncryptTool : public EncryptToolBase<engine::TextBytes::Ascii> {};
