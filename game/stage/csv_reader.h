// A small comma-separated-values reader: parses a text into a grid of cells and reads typed cells.
//
// Fields may be quoted ("a, ""b""" reads as a, "b"); "<CM>" and "<NL>" in a cell stand for a comma and a line
// break. A cell with no text (beyond a line's fields, the last column, the last row) differs from an empty one.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A cell that should hold a number and does not: the file is wrong.
class CsvFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CsvReader {
public:
    using Cell = std::optional<std::string>;  // nullopt: no text
    using Grid = std::vector<std::vector<Cell>>;  // [column][line]

    Grid output;  // the parsed text; empty when nothing is parsed

    // Parses a whole text (lines separated by "\n") into output.
    void Read(std::string_view text);
    // Drops the parsed grid.
    void Close() { output.clear(); }

    // The text's line count less one, so a final empty line after the last "\n" is not counted.
    int getTotalLine() const;
    // Whether a cell exists and has text; for numbers (isStr false) the text must also be non-empty.
    bool checkValid(int lineno, int colno, bool isStr) const;
    // The cell with "<CM>" turned into "," and "<NL>" into "\n", or def.
    std::string getData(int colno, int lineno, std::string_view def) const;
    // The cell as a number, or def when it is missing or empty. Throws CsvFormatError when it is not a number.
    int getInt(int colno, int lineno, int def) const;
    float getFloat(int colno, int lineno, float def) const;
    // True exactly when the cell is "Y"; def when it is missing or empty.
    bool getBool(int colno, int lineno, bool def) const;

    // Writes a grid to the log: every cell followed by "|", every line by "\n".
    static void DebugOutputGrid(const Grid& grid);
    // The grid of a text: w + 1 columns and (lines + 1) rows, w being the widest line (see the source).
    static Grid SplitCsvGrid(std::string_view text);
    // The fields of one line, quoted fields unquoted (doubled quotes are still doubled here).
    static std::vector<std::string> SplitCsvLine(std::string_view line);
};
