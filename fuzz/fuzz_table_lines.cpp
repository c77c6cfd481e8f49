// The lines of a deciphered table: never the header, never an empty line, never a carriage return.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/online/table_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t total = 0;
    const int handed = ForEachTableLine(text, [&](const std::string& line) {
        if (line.empty() || line.find('\r') != std::string::npos || line.find('\n') != std::string::npos) std::abort();
        total += line.size();
    });
    if (handed < 0 || total > size) std::abort();
    return 0;
}
