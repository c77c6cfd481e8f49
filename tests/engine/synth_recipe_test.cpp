// Sound recipes as text: note names, note patterns, and recipes refused with a reason that names the field.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/synth/note_pattern.h"
#include "engine/audio/synth/sound_recipe.h"

namespace {

using engine::NotePatterns;
using engine::ParseSoundRecipe;

// A name is one capital letter A to G, an optional # or b, and a single octave digit; anything
// else, the empty text included, comes back as an empty optional.
TEST(SynthNotes, NamesGiveMidiNumbersAndOnlyNotesAreNames) {
    struct Case {
        const char* name;
        int midi;  // -1: not a note
    };
    // Octave n starts at 12 × (n + 1), so C4 is 60 and A4 is 60 + 9. The accidental shifts the
    // note after the octave is counted, which puts Cb4 at 59, below C4. B9 gives 120 + 11 = 131,
    // so results may exceed the usual MIDI top of 127.
    for (const Case& c : {Case{"A4", 69}, {"C4", 60}, {"C#5", 73}, {"Db5", 73}, {"B9", 131}, {"C0", 12}, {"Cb4", 59},
                          {"H4", -1}, {"A", -1}, {"a4", -1}, {"C#", -1}, {"A10", -1}, {"Cx4", -1}, {"", -1}}) {
        // value_or(-1) folds a refusal into the same comparison. It can't be mistaken for a note,
        // since the lowest valid number in the table is 12.
        const auto midi = NotePatterns::ParseNoteName(c.name);
        EXPECT_EQ(midi.value_or(-1), c.midi) << c.name;
    }
    // Equal temperament around A4: 440 × 2^((midi − 69) / 12). For 69 the exponent is zero, hence
    // the exact check; 60 is nine semitones lower, 440 × 2^(−0.75), about 261.626.
    EXPECT_DOUBLE_EQ(NotePatterns::Frequency(69), 440.0);
    EXPECT_NEAR(NotePatterns::Frequency(60), 261.626, 0.001);
}

TEST(SynthNotes, PatternStepsHoldsRestsChordsAndHits) {
    // The steps count from 0: C4 is 0, its hold 1, E4 2, the rest 3, x 4, X 5, the chord 6 and its
    // two holds 7 and 8. The line break only separates, so the hold after it still lengthens the
    // chord.
    const auto parsed = NotePatterns::Parse("C4 - E4 . | x X G4+B4 -\n -");
    ASSERT_TRUE(parsed) << parsed.error;
    const auto& p = *parsed.pattern;
    EXPECT_EQ(p.steps, 9);  // the bar line takes no step
    // This must stop the test on a mismatch, because the loop below indexes expected by the size
    // of p.notes and would read past its six rows.
    ASSERT_EQ(p.notes.size(), 6u);
    struct Expect {
        int step, steps, midi;
    };
    // A chord becomes one entry per note with the same start, and a hold lengthens them all: 67
    // and 71 both last 3 steps. Rests leave no entry, and the hits carry midi -1 because they name
    // no pitch.
    const Expect expected[] = {{0, 2, 60}, {2, 1, 64}, {4, 1, -1}, {5, 1, -1}, {6, 3, 67}, {6, 3, 71}};
    for (std::size_t i = 0; i < p.notes.size(); ++i) {
        EXPECT_EQ(p.notes[i].step, expected[i].step) << i;
        EXPECT_EQ(p.notes[i].steps, expected[i].steps) << i;
        EXPECT_EQ(p.notes[i].midi, expected[i].midi) << i;
    }
    EXPECT_LT(p.notes[2].velocity, p.notes[3].velocity) << "x is a soft hit, X an accented one";
}

TEST(SynthNotes, BadPatternsSayWhichStepIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Messages count steps from 1, while the parsed notes count from 0. A hold needs a sounding
    // note right before it, so it fails both at the start and after a rest. Bar lines alone add no
    // steps, so " | | " is refused just like empty text.
    for (const Case& c : {Case{"- C4", "step 1 ('-'): holds nothing"}, {"C4 . -", "step 3 ('-'): holds nothing"},
                          {"C4 H4", "step 2 ('H4'): is neither a note"}, {"C4+ D4", "step 1 ('C4+')"},
                          {"", "no steps"}, {" | | ", "no steps"}}) {
        const auto parsed = NotePatterns::Parse(c.text);
        EXPECT_FALSE(parsed) << c.text;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.text << " -> " << parsed.error;
    }
}

TEST(SynthRecipe, ReadsVoicesTracksAndTheLengthInBeats) {
    // The "comment" keys, on the recipe and on a voice, must be accepted even though unknown
    // fields are refused.
    const auto parsed = ParseSoundRecipe(R"({
        "comment": "a test",
        "tempo": 120, "beats": 8, "loop": true, "gain": 0.5, "seed": 9, "variants": [1, -2],
        "voices": [ { "wave": "noise", "start": 0.5, "duration": 0.2, "lowpass": 800, "lowpassTo": 2000,
                      "repeat": 3, "every": 0.25, "comment": "whoosh" } ],
        "tracks": [ { "wave": "triangle", "step": 1, "gate": 0.5, "transpose": -12, "hitNote": "E3", "bend": -24,
                      "pattern": ["X . X .", "X X X X"] } ]
    })");
    ASSERT_TRUE(parsed) << parsed.error;
    const engine::SoundRecipe& r = *parsed.recipe;
    // 8 beats × 60 / 120 gives 4 seconds.
    EXPECT_DOUBLE_EQ(r.length, 4.0) << "8 beats at 120 a minute";
    EXPECT_TRUE(r.loop);
    EXPECT_EQ(r.seed, 9u);
    EXPECT_EQ(r.variants, (std::vector<double>{1, -2}));
    ASSERT_EQ(r.voices.size(), 1u);
    EXPECT_EQ(r.voices[0].tone.wave, engine::Wave::Noise);
    EXPECT_EQ(r.voices[0].repeat, 3);
    EXPECT_FLOAT_EQ(r.voices[0].tone.lowpassTo, 2000);
    ASSERT_EQ(r.tracks.size(), 1u);
    // Two lines of four hits give 8 steps; at one beat a step they fill the 8 beats exactly once.
    EXPECT_EQ(r.tracks[0].pattern.steps, 8) << "the lines of a pattern are read one after another";
    // E3 is 12 × 4 + 4 = 52. The transpose of -12 is kept beside it and is not folded in while
    // parsing.
    EXPECT_EQ(r.tracks[0].hitNote, 52);
    EXPECT_EQ(r.tracks[0].transpose, -12);
}

TEST(SynthRecipe, MalformedRecipesAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Length comes either from "length" in seconds or from tempo and beats together, never from
    // both, and tracks need the tempo even when a length is given. Misspelt fields such as
    // "duraton" are refused, so a typo can't quietly leave a default in place. List positions in
    // messages count from 0, so voices[1] is the second voice, whereas pattern steps count from 1.
    const Case cases[] = {
        {"{", "the recipe is not JSON: parse error"},
        {"[1, 2]", "the recipe must be an object"},
        {R"({"length": 0.1})", "needs at least one voice or track"},
        {R"({"voices": [{"freq": 440}]})", "needs a length"},
        {R"({"length": 0, "voices": [{"freq": 440}]})", "length must be above 0 up to 60 (is 0)"},
        {R"({"length": "long", "voices": [{"freq": 440}]})", "length must be a number"},
        {R"({"length": 0.1, "loop": "yes", "voices": [{"freq": 440}]})", "loop must be true or false"},
        {R"({"length": 0.1, "voices": [{"wave": "organ", "freq": 440}]})", "voices[0].wave 'organ' is not one of"},
        {R"({"length": 0.1, "voices": [{"freq": 440}, {"freq": 440, "duraton": 0.1}]})",
         "voices[1].duraton is not a field"},
        {R"({"length": 0.1, "lenght": 2, "voices": [{"freq": 440}]})", "lenght is not a field"},
        {R"({"length": 0.1, "voices": [{"freq": -5}]})", "voices[0].freq must be from 1 to 20000 (is -5)"},
        {R"({"length": 0.1, "voices": [{"wave": "square"}]})", "voices[0] needs a pitch"},
        {R"({"length": 0.1, "voices": [{"freq": 440, "note": "A4"}]})", "cannot both be given"},
        {R"({"length": 0.1, "voices": [{"note": "H4"}]})", "voices[0].note 'H4' is not a note name"},
        {R"({"length": 0.1, "voices": [{"freq": 440, "start": 0.2}]})", "voices[0] starts after the end"},
        {R"({"length": 0.1, "voices": [{"freq": 440, "repeat": 2}]})", "voices[0].every must be above 0"},
        {R"({"length": 0.1, "voices": [{"freq": 440, "duty": 1.5}]})", "voices[0].duty must be from 0.01 to 0.99"},
        {R"({"length": 0.1, "voices": [{"freq": 440, "lowpassTo": 900}]})", "lowpassTo needs a lowpass"},
        {R"({"length": 0.1, "voices": {"freq": 440}})", "voices must be a list"},
        {R"({"length": 0.1, "voices": [{"freq": 440}], "variants": ["up"]})", "variants must list semitone shifts"},
        {R"({"tempo": 120, "beats": 4, "tracks": [{"pattern": "C4 H4"}]})",
         "tracks[0].pattern step 2 ('H4'): is neither a note"},
        {R"({"tempo": 120, "beats": 4, "tracks": [{}]})", "tracks[0].pattern is missing"},
        {R"({"tempo": 120, "beats": 4, "tracks": [{"pattern": ["C4", 3]}]})", "must be a text or a list of texts"},
        {R"({"tempo": 120, "beats": 4, "tracks": [{"pattern": "C4 - -"}]})", "does not fill the recipe's 4"},
        {R"({"tempo": 120, "voices": [{"freq": 440}]})", "needs both tempo and beats"},
        {R"({"length": 1, "tempo": 120, "beats": 4, "voices": [{"freq": 440}]})", "gives its length twice"},
        {R"({"length": 1, "tracks": [{"pattern": "C4"}]})", "tracks need the recipe's tempo"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseSoundRecipe(c.json);
        EXPECT_FALSE(parsed) << c.json;
        // Matching a part of the message pins the field and the reason but leaves the wording
        // around them free to change.
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.json << "\n -> " << parsed.error;
    }
}

}  // namespace
