// Renders sound recipes into mono PCM at the engine's rate. Deterministic: the same recipe gives the same
// samples on every run (noise comes from a seeded generator), and no wall clock or shared state is read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth/sound_recipe.h"

namespace engine {

class SoundSynth {
public:
    static constexpr int kSampleRate = AudioClip::kSampleRate;
    // Every note fades in and out over at least this long, so no note starts or ends with a click.
    static constexpr double kMinRamp = 0.002;

    // The recipe's samples, every pitch shifted by `semitones` (a variant); the length stays. A one-shot
    // fades to silence over its last kMinRamp; a loop's overhang is added to its start, so the last sample
    // leads into the first as smoothly as any two neighbours. Samples are kept within -1..1.
    static std::vector<float> Render(const SoundRecipe& recipe, double semitones = 0);

    // Render as a mono clip of that name.
    static std::shared_ptr<const AudioClip> Synthesise(std::string name, const SoundRecipe& recipe,
                                                       double semitones = 0);
};

}  // namespace engine
