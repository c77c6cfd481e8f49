/*
 * Mixes voices into an SDL device's buffers, or moves them on by frame time when no device is
 * open. With a device, SDL's audio thread calls back into the mixer while the control methods
 * reach the same mixer under the device lock. A device id of zero marks silent play throughout:
 * the lock then does nothing and the frame-time path takes over.
 */
#include "backends/sdl/sdl_audio_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/log.h"

namespace backends::sdl {

// Holds the device lock, which the callback also runs under, while the main thread touches the mixer.
class SdlAudioBackend::Lock {
public:
    explicit Lock(SDL_AudioDeviceID device) : device_(device) {
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~Lock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

SdlAudioBackend::SdlAudioBackend(int maxVoices) : mixer_(engine::AudioClip::kSampleRate, maxVoices) {}

SdlAudioBackend::~SdlAudioBackend() { Close(); }

bool SdlAudioBackend::Open(const engine::AudioDeviceSpec& spec) {
    if (device_) return true;
    // Remembers whether the audio subsystem was started here, so closing does not shut down one
    // that other code started.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine::Log::Warning(std::string("no sound: ") + SDL_GetError());
            return false;
        }
        ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = mixer_.outputRate();  // SDL converts when the device runs at another rate
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // Held to 256..8192 frames, so a request for 100 becomes 256; the result also fits SDL's
    // 16-bit field.
    want.samples = static_cast<Uint16>(std::clamp(spec.bufferFrames, 256, 8192));
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Allowing no changes (the last 0) makes SDL convert to the hardware's format, so the callback
    // can count on stereo floats at the mixer's rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        engine::Log::Warning(std::string("no sound device, playing silently: ") + SDL_GetError());
        if (ownsSubsystem_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            ownsSubsystem_ = false;
        }
        return false;
    }
    pendingFrames_ = 0;
    // SDL opens devices paused; the callbacks start from here, after device_ is set.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

// Closing the device first ends the callbacks, so none can reach the mixer once it is destroyed. A
// second call finds nothing left to do.
void SdlAudioBackend::Close() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (ownsSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
    }
}

// SDL gives the length in bytes: 4096 bytes are 1024 floats, or 512 stereo frames.
void SdlAudioBackend::Callback(void* self, std::uint8_t* stream, int length) {
    static_cast<SdlAudioBackend*>(self)->Render(
        std::span<float>(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float)));
}

void SdlAudioBackend::Render(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    mixer_.Mix(out);
    // Several loud voices can add up beyond full scale, so the sum is clipped after mixing.
    for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
    framesRendered_ += static_cast<std::int64_t>(out.size() / 2);
}

engine::VoiceId SdlAudioBackend::Play(const engine::VoiceStart& start) {
    Lock lock(device_);
    return mixer_.Play(start);
}

void SdlAudioBackend::Stop(engine::VoiceId voice) {
    Lock lock(device_);
    mixer_.Stop(voice);
}

void SdlAudioBackend::SetVolume(engine::VoiceId voice, float volume) {
    Lock lock(device_);
    mixer_.SetVolume(voice, volume);
}

void SdlAudioBackend::SetPitch(engine::VoiceId voice, float pitch) {
    Lock lock(device_);
    mixer_.SetPitch(voice, pitch);
}

void SdlAudioBackend::SetPaused(engine::VoiceId voice, bool paused) {
    Lock lock(device_);
    mixer_.SetPaused(voice, paused);
}

engine::VoiceStatus SdlAudioBackend::Status(engine::VoiceId voice) const {
    Lock lock(device_);
    return mixer_.Status(voice);
}

int SdlAudioBackend::activeVoices() const {
    Lock lock(device_);
    return mixer_.activeVoices();
}

std::int64_t SdlAudioBackend::framesRendered() const {
    // The callback writes this counter on the audio thread, so even a plain read takes the lock.
    Lock lock(device_);
    return framesRendered_;
}

void SdlAudioBackend::Mix(double seconds) {
    // A device plays on its own clock; silently, the voices move on by the frame's length.
    if (device_ || seconds <= 0) return;
    // The fraction of a frame is carried over so that silent play does not drift. At 44100 Hz and
    // 144 displayed frames a second each call owes 306.25 frames: three calls advance 306, the
    // fourth 307.
    pendingFrames_ += seconds * mixer_.outputRate();
    const auto whole = static_cast<std::int64_t>(std::floor(pendingFrames_));
    pendingFrames_ -= static_cast<double>(whole);
    if (whole > 0) mixer_.Advance(whole);
}

}  // namespace backends::sdl
