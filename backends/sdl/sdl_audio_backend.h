// Plays the engine's voices through an SDL audio device: 44.1 kHz stereo float, the device's callback
// mixing straight from a VoiceMixer under the device lock. Without a device (no sound card, CI) the backend
// stays usable and silent: voices move on by the frame time exactly as the headless device moves them.
#pragma once

#include <cstdint>
#include <span>

#include "engine/audio/audio_backend.h"
#include "engine/audio/voice_mixer.h"

namespace backends::sdl {

class SdlAudioBackend : public engine::AudioBackend {
public:
    explicit SdlAudioBackend(int maxVoices = 32);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Starts the SDL audio subsystem if needed and opens the default device. False (and silent play) when
    // there is none; SDL_AUDIODRIVER=dummy opens a device that discards the sound.
    bool Open(const engine::AudioDeviceSpec& spec) override;
    void Close() override;

    engine::VoiceId Play(const engine::VoiceStart& start) override;
    void Stop(engine::VoiceId voice) override;
    void SetVolume(engine::VoiceId voice, float volume) override;
    void SetPitch(engine::VoiceId voice, float pitch) override;
    void SetPaused(engine::VoiceId voice, bool paused) override;
    engine::VoiceStatus Status(engine::VoiceId voice) const override;
    void Mix(double seconds) override;

    // What the device's callback does with each buffer: stereo float frames of every voice mixed, clipped
    // to -1..1, the voices moved on. Locks nothing itself (the device holds its lock around the callback).
    void Render(std::span<float> out);

    bool isOpen() const { return device_ != 0; }
    int activeVoices() const;
    // Frames the device has asked for since it opened (sound "played").
    std::int64_t framesRendered() const;

private:
    class Lock;
    static void Callback(void* self, std::uint8_t* stream, int length);

    engine::VoiceMixer mixer_;
    std::uint32_t device_ = 0;   // SDL_AudioDeviceID; 0: silent
    bool ownsSubsystem_ = false;
    double pendingFrames_ = 0;   // silent play: output frames owed to the voices
    std::int64_t framesRendered_ = 0;
};

}  // namespace backends::sdl
