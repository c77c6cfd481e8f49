// Tracker-like note patterns of the music recipes, one token per step: a note ("C5", "F#4", "Bb3"), a chord
// of notes joined by "+" ("C4+E4+G4"), "x" or "X" a hit (soft or accented) at the track's own pitch, "-" holds
// what sounds one step longer, "." is a rest, and "|" marks a bar for the reader (it takes no step).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PatternNote {
    int step = 0;         // the step it starts on
    int steps = 1;        // how many steps it sounds, holds included
    int midi = -1;        // the note (A4 = 69), or -1 for a hit at the track's own pitch
    float velocity = 1;   // 1 for notes and accented hits, less for soft hits
};

struct NotePattern {
    std::vector<PatternNote> notes;  // in step order; a chord gives one entry per note
    int steps = 0;                   // the pattern's length in steps
};

struct NotePatternResult {
    std::optional<NotePattern> pattern;
    std::string error;  // why the text is not a pattern (empty on success)
    explicit operator bool() const { return pattern.has_value(); }
};

class NotePatterns {
public:
    static constexpr float kSoftHit = 0.55f;

    // The MIDI number of a note name from C0 to B9 ("A4" = 69, "C#5", "Db5"); nullopt when it is not one.
    static std::optional<int> ParseNoteName(std::string_view name);
    // Equal temperament with A4 = 440 Hz; fractional notes are allowed.
    static double Frequency(double midi);
    static NotePatternResult Parse(std::string_view text);
};

}  // namespace engine
