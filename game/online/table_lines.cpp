/*
 * Walks a text line by line from the first line break on, so a text without one hands on nothing
 * and returns 0.
 */
#include "game/online/table_lines.h"

int ForEachTableLine(std::string_view plainText, const std::function<void(const std::string&)>& handle) {
    int handed = 0;
    std::size_t end = plainText.find('\n');  // line 0 is the header
    std::string line;
    while (end != std::string_view::npos) {
        const std::size_t start = end + 1;
        end = plainText.find('\n', start);
        const std::string_view raw = plainText.substr(start, end == std::string_view::npos ? end : end - start);
        line.clear();
        for (char c : raw)
            if (c != '\r') line.push_back(c);
        if (line.empty()) continue;
        // The buffer is reused for the next line, so a handler must copy what it keeps.
        handle(line);
        ++handed;
    }
    return handed;
}
