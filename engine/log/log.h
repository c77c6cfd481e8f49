// The engine log: information, warning and error lines with short free texts.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are dropped (the headless runner keeps only warnings and errors).
    static void SetMinimumLevel(LogLevel level);
    // Receives every line that passes the level; replaces the default standard-error sink. Empty restores it.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void SetSink(Sink sink);

    // Errors written since start or since the last reset; the headless runner exits non-zero when any.
    static int errorCount();
    static int warningCount();
    static void ResetCounts();
};

std::string_view LogLevelName(LogLevel level);

}  // namespace engine
