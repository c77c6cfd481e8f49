#include "engine/audio/synth/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr std::int64_t kVibratoBlock = 32;

// One tone to play: where it starts, how long it is held, its pitch path and level.
struct ToneEvent {
    const Tone* tone = nullptr;
    double start = 0;   // seconds
    double held = 0;    // seconds
    double f0 = 0;      // Hz at the start (noise: rate of new values, 0 every sample)
    double f1 = 0;      // Hz at the end of the held time
    bool linearSweep = false;
    float level = 1;
    std::uint32_t seed = 1;
};

// Band-limited correction of a step in a naive waveform (polynomial BLEP), so square and saw waves keep
// their brightness without the harsh aliasing of raw edges.
double Blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// One-pole low-pass coefficient for a cutoff.
double LowpassCoefficient(double cutoff) { return 1.0 - std::exp(-kTwoPi * std::min(cutoff, 20000.0) / SoundSynth::kSampleRate); }

class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_ >> 8) * (2.0 / 16777216.0) - 1.0;
    }

private:
    std::uint32_t state_;
};

// One tone added into `out`; the wave is a template argument so the per-sample loop has no switch.
template <Wave kWave>
void RenderToneAs(const ToneEvent& e, std::vector<float>& out, bool wrap) {
    const Tone& tone = *e.tone;
    const double rate = SoundSynth::kSampleRate;
    const auto frames = static_cast<std::int64_t>(out.size());
    const auto first = static_cast<std::int64_t>(std::llround(e.start * rate));
    const auto held = std::max<std::int64_t>(1, std::llround(e.held * rate));
    const double attack = std::max(SoundSynth::kMinRamp, static_cast<double>(tone.attack)) * rate;
    const double decay = static_cast<double>(tone.decay) * rate;
    const double release = std::max(SoundSynth::kMinRamp, static_cast<double>(tone.release)) * rate;
    const auto total = held + static_cast<std::int64_t>(std::ceil(release));

    // Pitch path over the held time, then held at f1.
    const double f1 = e.f1 > 0 ? e.f1 : e.f0;
    const double ratio = e.f0 > 0 ? std::pow(f1 / e.f0, 1.0 / static_cast<double>(held)) : 1.0;
    const double slope = (f1 - e.f0) / static_cast<double>(held);
    // Filters: cutoffs sweep in pitch over the held time like the frequency does.
    const bool lowpass = tone.lowpass > 0;
    const double lowFrom = tone.lowpass;
    const double lowTo = tone.lowpassTo > 0 ? tone.lowpassTo : tone.lowpass;
    const double lowRatio = lowpass ? std::pow(lowTo / lowFrom, 1.0 / static_cast<double>(held)) : 1.0;
    const double highA = tone.highpass > 0 ? LowpassCoefficient(tone.highpass) : 0.0;
    const double dcOffset = 2.0 * tone.duty - 1.0;  // keeps a narrow square wave centred on 0
    const double gain = static_cast<double>(tone.gain) * e.level;

    NoiseSource noise(e.seed);
    double frequency = e.f0;
    double cutoff = lowFrom;
    double lowA = lowpass ? LowpassCoefficient(cutoff) : 1.0;
    double phase = 0, lowState = 0, highState = 0, noiseValue = noise.Next();
    double releaseFrom = 0;
    double vibrato = 1;

    for (std::int64_t i = 0; i < total; ++i) {
        std::int64_t at = first + i;
        if (at >= frames) {
            if (!wrap) break;
            at %= frames;
        }
        // Envelope: attack, decay to sustain while held, then a linear release from wherever it was.
        double level;
        if (i < held) {
            const double t = static_cast<double>(i);
            if (t < attack) level = t / attack;
            else if (t < attack + decay) level = 1.0 - (1.0 - tone.sustain) * (t - attack) / decay;
            else level = tone.sustain;
            releaseFrom = level;  // a release during the attack starts from the partial level
        } else {
            level = releaseFrom * (1.0 - static_cast<double>(i - held) / release);
            if (level <= 0) break;
        }

        // Vibrato moves slowly: its factor is refreshed every kVibratoBlock samples, not every sample.
        if (tone.vibratoDepth > 0 && i % kVibratoBlock == 0)
            vibrato = std::exp2(tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoRate * static_cast<double>(i) / rate) / 12.0);
        const double f = frequency * vibrato;
        const double increment = f / rate;

        double sample;
        if constexpr (kWave == Wave::Square) {
            sample = (phase < tone.duty ? 1.0 : -1.0) - dcOffset;
            sample += Blep(phase, increment);
            double fall = phase + 1.0 - tone.duty;  // the phase seen from the falling edge
            if (fall >= 1.0) fall -= 1.0;
            sample -= Blep(fall, increment);
        } else if constexpr (kWave == Wave::Saw) {
            sample = 2.0 * phase - 1.0 - Blep(phase, increment);
        } else if constexpr (kWave == Wave::Triangle) {
            sample = 1.0 - 4.0 * std::abs(phase - 0.5);
        } else if constexpr (kWave == Wave::Sine) {
            sample = std::sin(kTwoPi * phase);
        } else {
            if (f <= 0 || phase + increment >= 1.0) noiseValue = noise.Next();
            sample = noiseValue;
        }
        phase += increment;
        if (phase >= 1.0) phase -= std::floor(phase);

        if (lowpass) {
            lowState += lowA * (sample - lowState);
            sample = lowState;
        }
        if (highA > 0) {
            highState += highA * (sample - highState);
            sample -= highState;
        }
        out[static_cast<std::size_t>(at)] += static_cast<float>(sample * level * gain);

        if (i < held) {
            frequency = e.linearSweep ? frequency + slope : frequency * ratio;
            if (lowpass && lowRatio != 1.0) {
                cutoff *= lowRatio;
                lowA = LowpassCoefficient(cutoff);
            }
        }
    }
}

void RenderTone(const ToneEvent& e, std::vector<float>& out, bool wrap) {
    switch (e.tone->wave) {
        case Wave::Square: return RenderToneAs<Wave::Square>(e, out, wrap);
        case Wave::Saw: return RenderToneAs<Wave::Saw>(e, out, wrap);
        case Wave::Triangle: return RenderToneAs<Wave::Triangle>(e, out, wrap);
        case Wave::Sine: return RenderToneAs<Wave::Sine>(e, out, wrap);
        case Wave::Noise: return RenderToneAs<Wave::Noise>(e, out, wrap);
    }
}

std::uint32_t EventSeed(std::uint32_t seed, std::uint32_t index) {
    std::uint32_t s = seed * 2654435761u + (index + 1) * 40503u;
    s ^= s >> 16;
    return s ? s : 1;
}

}  // namespace

std::vector<float> SoundSynth::Render(const SoundRecipe& recipe, double semitones) {
    const auto frames = std::max<std::int64_t>(1, std::llround(recipe.length * kSampleRate));
    std::vector<float> out(static_cast<std::size_t>(frames), 0.0f);
    const double shift = std::exp2(semitones / 12.0);
    std::uint32_t index = 0;

    for (const SynthVoice& v : recipe.voices) {
        double f0 = v.frequency * shift, f1 = v.frequencyTo * shift;
        float level = 1;
        for (int r = 0; r < v.repeat; ++r) {
            ToneEvent e{&v.tone, v.start + r * v.every, v.duration, f0, f1, v.linearSweep, level,
                        EventSeed(recipe.seed, index++)};
            RenderTone(e, out, recipe.loop);
            f0 *= v.repeatPitch;
            f1 *= v.repeatPitch;
            level *= v.repeatGain;
        }
    }

    const double secondsPerBeat = recipe.tempo > 0 ? 60.0 / recipe.tempo : 0;
    for (const SynthTrack& t : recipe.tracks) {
        const int steps = t.pattern.steps;
        const int times = static_cast<int>(std::llround(recipe.beats / (steps * t.step)));
        for (int pass = 0; pass < times; ++pass) {
            for (const PatternNote& note : t.pattern.notes) {
                const int midi = (note.midi >= 0 ? note.midi : t.hitNote) + t.transpose;
                const double f0 = NotePatterns::Frequency(midi) * shift;
                const double f1 = t.bend != 0 ? f0 * std::exp2(t.bend / 12.0) : 0;
                const double start = (pass * steps + note.step) * t.step * secondsPerBeat;
                const double held = note.steps * t.step * t.gate * secondsPerBeat;
                ToneEvent e{&t.tone, start, held, f0, f1, false, note.velocity, EventSeed(recipe.seed, index++)};
                RenderTone(e, out, recipe.loop);
            }
        }
    }

    for (float& s : out) s = std::clamp(s * recipe.gain, -1.0f, 1.0f);
    if (!recipe.loop) {
        const auto fade = std::min<std::int64_t>(frames, std::llround(kMinRamp * kSampleRate));
        for (std::int64_t i = 0; i < fade; ++i)
            out[static_cast<std::size_t>(frames - 1 - i)] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return out;
}

std::shared_ptr<const AudioClip> SoundSynth::Synthesise(std::string name, const SoundRecipe& recipe, double semitones) {
    return AudioClip::Create(std::move(name), 1, kSampleRate, Render(recipe, semitones));
}

}  // namespace engine
