// The lines a benchmark prints for the one table at the end of `make bench` (scripts/bench gathers them):
//     figure|<what is measured>|<goal, or - when none is set>|<measured, with its ratio where it is a rate>
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

namespace bench {

inline void Figure(std::string_view what, std::string_view goal, std::string_view measured) {
    std::printf("figure|%.*s|%.*s|%.*s\n", static_cast<int>(what.size()), what.data(), static_cast<int>(goal.size()),
                goal.data(), static_cast<int>(measured.size()), measured.data());
}

// printf into a string, for a figure's measured column.
inline std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Format(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

}  // namespace bench
