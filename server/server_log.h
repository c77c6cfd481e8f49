// The server's own messages (start, stop, faults) on standard error, one line each; never request values.
#pragma once

#include <string_view>

namespace server {

void LogInfo(std::string_view text);
void LogError(std::string_view text);

}  // namespace server
