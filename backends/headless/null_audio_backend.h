// The headless sound device: plays nothing, but moves every voice on by the frame's time exactly as a
// device would play it, so a one-shot ends after its length and isPlaying turns false on the same frame as
// on a real device. Tests read what the device was told through Status and the counts.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/voice_mixer.h"

namespace backends::headless {

class NullAudioBackend : public engine::AudioBackend {
public:
    explicit NullAudioBackend(int maxVoices = 32) : mixer_(engine::AudioClip::kSampleRate, maxVoices) {}

    bool Open(const engine::AudioDeviceSpec& spec) override;
    void Close() override;
    engine::VoiceId Play(const engine::VoiceStart& start) override;
    void Stop(engine::VoiceId voice) override;
    void SetVolume(engine::VoiceId voice, float volume) override { mixer_.SetVolume(voice, volume); }
    void SetPitch(engine::VoiceId voice, float pitch) override { mixer_.SetPitch(voice, pitch); }
    void SetPaused(engine::VoiceId voice, bool paused) override { mixer_.SetPaused(voice, paused); }
    engine::VoiceStatus Status(engine::VoiceId voice) const override { return mixer_.Status(voice); }
    void Mix(double seconds) override;

    bool isOpen() const { return open_; }
    int activeVoices() const { return mixer_.activeVoices(); }
    // What every playing voice is doing, oldest slot first (for tests; allocates).
    std::vector<engine::VoiceStatus> Voices() const;
    std::int64_t voicesStarted() const { return started_; }
    std::int64_t voicesStopped() const { return stopped_; }  // by Stop, not by ending
    double secondsMixed() const { return secondsMixed_; }

private:
    engine::VoiceMixer mixer_;
    bool open_ = false;
    double pendingFrames_ = 0;
    double secondsMixed_ = 0;
    std::int64_t started_ = 0;
    std::int64_t stopped_ = 0;
};

}  // namespace backends::headless
