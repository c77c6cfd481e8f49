// A software mixer of voices for backends: a fixed pool of voices, each reading its clip at its pitch
// (linear interpolation, any clip rate to the output rate) and volume, summed into stereo float frames.
// The headless backend only advances it; a device backend mixes from it in its audio callback (holding its
// device lock: the mixer itself is not thread-safe). Nothing is allocated after construction.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class VoiceMixer {
public:
    explicit VoiceMixer(int outputRate = AudioClip::kSampleRate, int maxVoices = 32);

    VoiceId Play(const VoiceStart& start);
    void Stop(VoiceId voice);
    void StopAll();
    void SetVolume(VoiceId voice, float volume);
    void SetPitch(VoiceId voice, float pitch);
    void SetPaused(VoiceId voice, bool paused);
    VoiceStatus Status(VoiceId voice) const;

    // Moves every unpaused voice on by frames of output without making sound.
    void Advance(std::int64_t frames);
    // Adds frames of sound into stereo interleaved output (out.size() / 2 frames) and moves the voices on.
    // The output is not cleared first and not clipped: the caller owns its range.
    void Mix(std::span<float> out);

    // The voice in a slot (0 .. maxVoices - 1), 0 when the slot is free: for backends that list their voices.
    VoiceId IdAt(int slot) const;

    int outputRate() const { return outputRate_; }
    int activeVoices() const;
    int maxVoices() const { return static_cast<int>(voices_.size()); }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;  // null: free
        double position = 0;                    // clip frames
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool paused = false;
        std::uint32_t generation = 0;
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    double Step(const Voice& v) const;
    // Moves a voice on by a number of clip frames; ends it at the end of a non-looping clip.
    void Move(Voice& v, double clipFrames);

    std::vector<Voice> voices_;
    int outputRate_;
};

}  // namespace engine
