/*
 * Plays voices against elapsed time instead of a device. Calls act on the mixer at once, while Mix
 * turns seconds into whole output frames and advances the voices by them.
 */
#include "backends/headless/null_audio_backend.h"

#include <cmath>

namespace backends::headless {

bool NullAudioBackend::Open(const engine::AudioDeviceSpec&) {
    open_ = true;
    return true;
}

void NullAudioBackend::Close() {
    mixer_.StopAll();
    open_ = false;
}

engine::VoiceId NullAudioBackend::Play(const engine::VoiceStart& start) {
    const engine::VoiceId id = mixer_.Play(start);
    if (id != 0) ++started_;
    return id;
}

void NullAudioBackend::Stop(engine::VoiceId voice) {
    // The status is read before the stop, so a voice that has already ended is not counted.
    if (mixer_.Status(voice).playing) ++stopped_;
    mixer_.Stop(voice);
}

std::vector<engine::VoiceStatus> NullAudioBackend::Voices() const {
    std::vector<engine::VoiceStatus> out;
    for (int slot = 0; slot < mixer_.maxVoices(); ++slot)
        if (const engine::VoiceId id = mixer_.IdAt(slot)) out.push_back(mixer_.Status(id));
    return out;
}

void NullAudioBackend::Mix(double seconds) {
    if (seconds <= 0) return;
    secondsMixed_ += seconds;
    // Whole output frames only, the rest carried: 1/60 s is exactly 735 frames at 44.1 kHz.
    pendingFrames_ += seconds * mixer_.outputRate();
    // The 1e-6 absorbs rounding: a sum of 734.9999999 still yields 735 frames, and the clamp below
    // then keeps the carry from going negative.
    const double whole = std::floor(pendingFrames_ + 1e-6);
    pendingFrames_ = std::max(0.0, pendingFrames_ - whole);
    mixer_.Advance(static_cast<std::int64_t>(whole));
}

}  // namespace backends::headless
