/*
 * Counts and filters log lines, then passes them to the sink or to standard error. The level, sink
 * and counts are shared by the whole process.
 */
#include "engine/log/log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
    LogLevel minimum = LogLevel::Info;
    Log::Sink sink;
    int errors = 0;
    int warnings = 0;
};

// Created on first use, so logging also works during static initialization.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    // Counting comes before the level check: with the minimum at Error, a warning is still counted
    // though not written.
    if (level == LogLevel::Error) ++s.errors;
    if (level == LogLevel::Warning) ++s.warnings;
    if (level < s.minimum) return;
    if (s.sink) {
        s.sink(level, text);
        return;
    }
    // The text may lack a terminating null, so its length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
}

void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }
void Log::SetSink(Sink sink) { State().sink = std::move(sink); }
int Log::errorCount() { return State().errors; }
int Log::warningCount() { return State().warnings; }
void Log::ResetCounts() { State().errors = State().warnings = 0; }

}  // namespace engine
