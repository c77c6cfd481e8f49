// A sound described as data: tones (oscillator, envelope, filters) placed in seconds ("voices") or played
// from note patterns in beats ("tracks"). Parsed from the JSON recipes in content/sounds; the file format is
// described in this folder's README. Parsing refuses anything it does not understand, with the reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/synth/note_pattern.h"

namespace engine {

enum class Wave { Square, Triangle, Sine, Saw, Noise };

// How a tone sounds, whatever plays it.
struct Tone {
    Wave wave = Wave::Square;
    float duty = 0.5f;         // square: the high part of each cycle
    float gain = 0.5f;
    float attack = 0.005f;     // seconds from silence to full level
    float decay = 0.05f;       // seconds from full level to the sustain level
    float sustain = 0.7f;      // level held while the tone is held (0..1)
    float release = 0.05f;     // seconds from the level at release to silence, after the held time
    float vibratoRate = 0;     // Hz
    float vibratoDepth = 0;    // semitones
    float lowpass = 0;         // one-pole low-pass cutoff in Hz at the start (0: open)
    float lowpassTo = 0;       // cutoff at the end of the held time (0: no sweep)
    float highpass = 0;        // one-pole high-pass cutoff in Hz (0: none)
};

// One tone placed in time, optionally repeated (a double hop, a bouncing tumble).
struct SynthVoice {
    Tone tone;
    double start = 0;          // seconds
    double duration = 0.1;     // seconds held; the release follows
    double frequency = 0;      // Hz at the start; noise: the rate of new random values (0: every sample)
    double frequencyTo = 0;    // Hz at the end of the held time (0: no sweep)
    bool linearSweep = false;  // sweep in Hz rather than in pitch
    int repeat = 1;            // how many times it plays
    double every = 0;          // seconds between repeats
    double repeatPitch = 1;    // frequency factor from one repeat to the next
    float repeatGain = 1;      // gain factor from one repeat to the next
};

// A note pattern played over and over for the whole sound, each note a tone.
struct SynthTrack {
    Tone tone;
    NotePattern pattern;
    double step = 0.5;    // beats per pattern step
    double gate = 0.9;    // part of each note's steps that is held
    int transpose = 0;    // semitones added to every note
    int hitNote = 36;     // the pitch of hits (x, X); noise: its rate is this note's frequency × 8
    double bend = 0;      // semitones each note slides over its held time (a drum's drop)
};

struct SoundRecipe {
    double length = 0;     // seconds; from beats and tempo when the recipe gives those
    double tempo = 0;      // beats per minute (tracks need it)
    double beats = 0;
    bool loop = false;     // sound that runs past the end continues at the start, so the clip repeats seamlessly
    float gain = 1;        // over everything
    std::uint32_t seed = 1;        // of the noise; the same recipe always gives the same samples
    std::vector<double> variants;  // semitone shifts of the variant clips ("<name>~1", "<name>~2", …)
    std::vector<SynthVoice> voices;
    std::vector<SynthTrack> tracks;
};

struct SoundRecipeResult {
    std::optional<SoundRecipe> recipe;
    std::string error;  // why the text is not a recipe (empty on success)
    explicit operator bool() const { return recipe.has_value(); }
};

SoundRecipeResult ParseSoundRecipe(std::string_view json);

}  // namespace engine
