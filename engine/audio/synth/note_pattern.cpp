/*
 * Parses note names and step patterns into numbered notes. Parse walks the text token by token and
 * counts steps; lastStart and sounding carry the state between tokens, so that a hold can lengthen
 * what came before it. The first bad token ends the parse with an error and no pattern.
 */
#include "engine/audio/synth/note_pattern.h"

#include <cmath>

namespace engine {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Steps are counted from 0 in the code and from 1 in the message.
std::string StepError(int step, std::string_view token, std::string_view why) {
    return "step " + std::to_string(step + 1) + " ('" + std::string(token) + "'): " + std::string(why);
}

}  // namespace

std::optional<int> NotePatterns::ParseNoteName(std::string_view name) {
    if (name.size() < 2 || name.size() > 3) return std::nullopt;
    static constexpr int kLetterSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kLetterSemitone[letter - 'A'];
    std::size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    // One octave digit must be left, so "C#" and "C10" are refused. The length test comes first
    // and keeps name[at] inside the text.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return std::nullopt;
    // Octave 4 starts at 12 * 5 = 60, so A4 is 60 + 9 = 69. Accidentals may cross the octave: Cb4
    // is 59, the same as B3.
    return 12 * (name[at] - '0' + 1) + semitone;
}

// Twelve notes up double the frequency: 81 gives 880 Hz, 57 gives 220.
double NotePatterns::Frequency(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

NotePatternResult NotePatterns::Parse(std::string_view text) {
    NotePattern pattern;
    std::size_t lastStart = 0;  // first entry of the token that sounds now
    bool sounding = false;      // whether a "-" has something to hold
    std::size_t at = 0;
    while (at < text.size()) {
        if (IsSpace(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !IsSpace(text[end])) ++end;
        const std::string_view token = text.substr(at, end - at);
        at = end;
        const int step = pattern.steps;
        // Skipped before the step count, so a hold carries on across a bar line.
        if (token == "|") continue;
        if (token == "-") {
            if (!sounding) return {std::nullopt, StepError(step, token, "holds nothing (no note before it)")};
            // Lengthens every note of the last chord: "C4+E4 -" gives two notes of 2 steps each in
            // a pattern of 2 steps.
            for (std::size_t i = lastStart; i < pattern.notes.size(); ++i) ++pattern.notes[i].steps;
        } else if (token == ".") {
            sounding = false;
        } else if (token == "x" || token == "X") {
            lastStart = pattern.notes.size();
            pattern.notes.push_back({step, 1, -1, token == "X" ? 1.0f : kSoftHit});
            sounding = true;
        } else {
            lastStart = pattern.notes.size();
            std::size_t from = 0;
            // The <= lets a trailing '+' yield one last empty name, so "C4+" is refused instead of
            // passing as C4.
            while (from <= token.size()) {
                std::size_t plus = token.find('+', from);
                if (plus == std::string_view::npos) plus = token.size();
                const std::string_view name = token.substr(from, plus - from);
                const auto midi = ParseNoteName(name);
                if (!midi)
                    return {std::nullopt,
                            StepError(step, token, "is neither a note (such as C5, F#4, Bb3), a chord of notes joined by "
                                                   "'+', a hit (x, X), a hold (-), a rest (.) nor a bar line (|)")};
                pattern.notes.push_back({step, 1, *midi, 1.0f});
                from = plus + 1;
            }
            sounding = true;
        }
        ++pattern.steps;
    }
    if (pattern.steps == 0) return {std::nullopt, "the pattern has no steps"};
    return {std::move(pattern), {}};
}

}  // namespace engine
