// What a sound device must do: play voices of clips, change or stop them, and report where they are.
// The desktop backend plays through SDL; the headless one advances voices by frame time. Main thread only.
//
// A voice is one playing of a clip. It ends by itself when a non-looping clip reaches its end; after that
// its id reports not playing (ids are not reused for a long while). Calls with an ended or unknown id do
// nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace engine {

using VoiceId = std::uint32_t;  // 0: no voice

struct AudioDeviceSpec {
    int sampleRate = AudioClip::kSampleRate;
    int channels = 2;
    int bufferFrames = 1024;
};

struct VoiceStart {
    std::shared_ptr<const AudioClip> clip;  // kept alive by the voice while it plays
    float volume = 1;                       // 0..1, everything applied (source, one-shot scale, listener, mute)
    float pitch = 1;                        // playback speed; 2 plays an octave up in half the time
    bool loop = false;
};

struct VoiceStatus {
    bool playing = false;  // false once ended or stopped
    bool paused = false;
    double time = 0;       // seconds into the clip
    float volume = 0;      // as last set
    float pitch = 1;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Opens the output; false when there is no device (the game then plays silently on the null backend).
    virtual bool Open(const AudioDeviceSpec& spec) = 0;
    virtual void Close() = 0;

    // 0 when the voice cannot play (no clip, an empty clip, no free voice).
    virtual VoiceId Play(const VoiceStart& start) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual VoiceStatus Status(VoiceId voice) const = 0;

    // Once per logic frame with its unscaled length: the null device plays exactly that long; a real device
    // plays on its own clock and uses the call to settle voices that ended.
    virtual void Mix(double seconds) = 0;
};

}  // namespace engine
