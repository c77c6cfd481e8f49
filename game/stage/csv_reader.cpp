/*
 * Turns comma-separated text into a column-first grid and reads typed cells from it. Read splits
 * the text into lines and the lines into fields, then pads them to a common width; the getters ask
 * checkValid before they index output, so a position outside the grid yields the default. Quotes
 * are undone in two stages: the outer pair while a line is split, the doubled ones while the grid
 * is filled.
 */
#include "game/stage/csv_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "engine/log/log.h"

namespace {

bool IsBreak(char c) { return c == ',' || c == '\r' || c == '\n'; }

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement is not scanned again: four
    // quotes in a row become two, not one.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The end of a quoted field that starts at `open` (a double quote): the position of its closing quote, or
// npos. The inner text is one or more of (a character that is not a quote | a doubled quote), matched greedily
// and given back one piece at a time until a closing quote follows.
std::size_t QuotedEnd(std::string_view line, std::size_t open) {
    // Where each matched piece begins, so that the greedy match can be undone from its end.
    std::vector<std::size_t> pieceStarts;
    std::size_t at = open + 1;
    while (at < line.size()) {
        if (line[at] != '"') {
            pieceStarts.push_back(at);
            at += 1;
        } else if (at + 1 < line.size() && line[at + 1] == '"') {
            pieceStarts.push_back(at);
            at += 2;
        } else {
            break;
        }
    }
    // For the text "a"" the scan takes the a and the doubled quote and runs out of line. Giving
    // back the doubled quote puts the position on its first half, which then serves as the closing
    // quote and leaves a as the field.
    while (!pieceStarts.empty()) {
        if (at < line.size() && line[at] == '"') return at;
        at = pieceStarts.back();
        pieceStarts.pop_back();
    }
    return std::string_view::npos;
}

}  // namespace

std::vector<std::string> CsvReader::SplitCsvLine(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        if (IsBreak(line[at])) {
            // A position followed by a comma or line break is an empty field. A comma is swallowed with it; at a
            // line break the match is empty and the scan moves on by one character all the same.
            fields.emplace_back();
            at += 1;
            continue;
        }
        std::size_t next = at;
        // A quote that is never closed does not fail: the field is read as plain text, its quote
        // included, up to the next comma or line break.
        const std::size_t close = line[at] == '"' ? QuotedEnd(line, at) : std::string_view::npos;
        if (close != std::string_view::npos) {
            fields.emplace_back(line.substr(at + 1, close - at - 1));
            next = close + 1;
        } else {
            std::size_t end = at;
            while (end < line.size() && !IsBreak(line[end])) ++end;
            fields.emplace_back(line.substr(at, end - at));
            next = end;
        }
        // Takes the separator along with the field, so it is not seen again as an empty one: a,,b
        // gives a, an empty field and b, while a line ending in a comma gets no field after it.
        if (next < line.size() && line[next] == ',') ++next;
        at = next;
    }
    return fields;
}

CsvReader::Grid CsvReader::SplitCsvGrid(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const auto end = text.find('\n', start);
        // Only "\n" separates lines. With "\r\n" the "\r" stays on the line and SplitCsvLine makes
        // one more empty field of it, so a,b then has three fields.
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::vector<std::vector<std::string>> fields;
    fields.reserve(lines.size());
    std::size_t width = 0;
    for (std::string_view line : lines) {
        fields.push_back(SplitCsvLine(line));
        // A line ending in a comma widens the grid by one beyond what its own fields ask for.
        if (line.find(',') != std::string_view::npos && line.back() == ',') width += 1;
        // The width carries over from line to line, so the two lines "a," and "b," end at 2
        // although each has a single field.
        width = std::max(width, fields.back().size());
    }
    // The loops below leave the extra column and row as nullopt. getTotalLine counts on that extra
    // row.
    Grid grid(width + 1, std::vector<Cell>(lines.size() + 1));
    for (std::size_t y = 0; y < lines.size(); ++y) {
        for (std::size_t x = 0; x < width; ++x)
            grid[x][y] = x < fields[y].size() ? ReplaceAll(fields[y][x], "\"\"", "\"") : std::string();
    }
    return grid;
}

void CsvReader::Read(std::string_view text) { output = SplitCsvGrid(text); }

int CsvReader::getTotalLine() const {
    if (output.empty()) return 0;
    // One row is the spare one, the other the text's last line. "a\nb\n" splits into three lines,
    // giving four rows and a result of 2; an empty text gives 0.
    return static_cast<int>(output.front().size()) - 2;
}

// The line comes first here, but the column comes first in the getters and in output. Both are
// ints, so a swapped call still compiles.
bool CsvReader::checkValid(int lineno, int colno, bool isStr) const {
    if (output.empty() || colno < 0 || lineno < 0) return false;
    if (static_cast<std::size_t>(colno) >= output.size() || lineno >= getTotalLine()) return false;
    const Cell& cell = output[static_cast<std::size_t>(colno)][static_cast<std::size_t>(lineno)];
    // SplitCsvGrid pads short lines with empty text, so within the counted lines of its grids only
    // the spare last column stops here.
    if (!cell) return false;
    return isStr || !cell->empty();
}

std::string CsvReader::getData(int colno, int lineno, std::string_view def) const {
    // An empty cell passes this check and comes back as empty text, not as def.
    if (!checkValid(lineno, colno, true)) return std::string(def);
    const std::string& cell = *output[static_cast<std::size_t>(colno)][static_cast<std::size_t>(lineno)];
    return ReplaceAll(ReplaceAll(cell, "<CM>", ","), "<NL>", "\n");
}

int CsvReader::getInt(int colno, int lineno, int def) const {
    if (!checkValid(lineno, colno, false)) return def;
    const std::string& cell = *output[static_cast<std::size_t>(colno)][static_cast<std::size_t>(lineno)];
    std::string_view text = TrimSpaces(cell);
    // from_chars accepts a minus sign but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole cell: "12a" stops at the a and throws, as do a cell of
    // blanks and a value too large for int. The message counts lines and columns from 1.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        throw CsvFormatError("line " + std::to_string(lineno + 1) + ", column " + std::to_string(colno + 1) +
                             ": \"" + cell + "\" is not a whole number");
    return value;
}

float CsvReader::getFloat(int colno, int lineno, float def) const {
    if (!checkValid(lineno, colno, false)) return def;
    const std::string& cell = *output[static_cast<std::size_t>(colno)][static_cast<std::size_t>(lineno)];
    std::string_view text = TrimSpaces(cell);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The same whole-cell rule as in getInt, though fractions and exponents pass: "1.5e2" gives
    // 150.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        throw CsvFormatError("line " + std::to_string(lineno + 1) + ", column " + std::to_string(colno + 1) +
                             ": \"" + cell + "\" is not a number");
    return value;
}

bool CsvReader::getBool(int colno, int lineno, bool def) const {
    if (!checkValid(lineno, colno, false)) return def;
    // The text is not trimmed and case matters, so "y" or "Y " gives false, not def.
    return *output[static_cast<std::size_t>(colno)][static_cast<std::size_t>(lineno)] == "Y";
}

void CsvReader::DebugOutputGrid(const Grid& grid) {
    std::string text;
    const std::size_t rows = grid.empty() ? 0 : grid.front().size();
    for (std::size_t y = 0; y < rows; ++y) {
        for (const auto& column : grid) {
            if (column[y]) text += *column[y];
            text += '|';
        }
        text += '\n';
    }
    engine::Log::Info(text);
}
