/*
 * Writes prefixed messages to standard error, one whole line at a time under a shared mutex.
 */
#include "server/server_log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace server {
namespace {

std::mutex& LogMutex() {
    // Built on first use, so a message logged during static initialisation finds it ready.
    static std::mutex mutex;
    return mutex;
}

void Write(std::string_view level, std::string_view text) {
    std::lock_guard lock(LogMutex());
    std::string line = "floebolt-server: ";
    line.append(level);
    line.append(text);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void LogInfo(std::string_view text) { Write("", text); }
void LogError(std::string_view text) { Write("error: ", text); }

}  // namespace server
