/*
 * Mixes playing clips into interleaved stereo and hands out ids that go stale once their slot is
 * reused. Play claims the first free slot, and a slot is free exactly when its clip pointer is
 * null. The setters, Stop and Status reach a voice through Find, which ignores ids that no longer
 * match. Advance and Mix both move voices through Step and Move, so a silent run and an audible
 * one follow the same timing rules.
 */
#include "engine/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// An id is the slot (low 8 bits, plus one) and the slot's generation above it.
constexpr std::uint32_t kSlotBits = 8;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;

float ClampVolume(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Pitch 0 is allowed: Step then gives 0, so the voice stays where it is and keeps its slot.
float ClampPitch(float p) { return std::clamp(p, 0.0f, 3.0f); }

}  // namespace

// The rate is at least 1 because Step divides by it; the pool stops at 255 voices because slot + 1
// must fit in an id's low 8 bits.
VoiceMixer::VoiceMixer(int outputRate, int maxVoices) : outputRate_(std::max(1, outputRate)) {
    voices_.resize(static_cast<std::size_t>(std::clamp(maxVoices, 1, static_cast<int>(kSlotMask))));
}

// Slot 2 at generation 5 has id (5 << 8) | 3 = 1283; once Play reuses that slot the generation is
// 6, and 1283 finds nothing.
VoiceMixer::Voice* VoiceMixer::Find(VoiceId id) {
    const std::uint32_t slot = (id & kSlotMask);
    if (slot == 0 || slot > voices_.size()) return nullptr;
    Voice& v = voices_[slot - 1];
    return v.clip && v.generation == (id >> kSlotBits) ? &v : nullptr;
}

const VoiceMixer::Voice* VoiceMixer::Find(VoiceId id) const { return const_cast<VoiceMixer*>(this)->Find(id); }

VoiceId VoiceMixer::Play(const VoiceStart& start) {
    if (!start.clip || start.clip->frames() == 0) return 0;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (v.clip) continue;
        // Kept to 24 bits so that IdAt's shift loses none of them and Find's comparison still
        // holds after a wrap.
        v.generation = (v.generation + 1) & (0xFFFFFFFFu >> kSlotBits);
        if (v.generation == 0) v.generation = 1;
        v.clip = start.clip;
        v.position = 0;
        v.volume = ClampVolume(start.volume);
        v.pitch = ClampPitch(start.pitch);
        v.loop = start.loop;
        v.paused = false;
        return IdAt(static_cast<int>(i));
    }
    return 0;
}

void VoiceMixer::Stop(VoiceId id) {
    if (Voice* v = Find(id)) v->clip.reset();
}

void VoiceMixer::StopAll() {
    for (Voice& v : voices_) v.clip.reset();
}

void VoiceMixer::SetVolume(VoiceId id, float volume) {
    if (Voice* v = Find(id)) v->volume = ClampVolume(volume);
}

void VoiceMixer::SetPitch(VoiceId id, float pitch) {
    if (Voice* v = Find(id)) v->pitch = ClampPitch(pitch);
}

void VoiceMixer::SetPaused(VoiceId id, bool paused) {
    if (Voice* v = Find(id)) v->paused = paused;
}

VoiceStatus VoiceMixer::Status(VoiceId id) const {
    const Voice* v = Find(id);
    if (!v) return {};
    return {true, v->paused, v->position / v->clip->frequency(), v->volume, v->pitch};
}

VoiceId VoiceMixer::IdAt(int slot) const {
    if (slot < 0 || slot >= maxVoices() || !voices_[static_cast<std::size_t>(slot)].clip) return 0;
    return (voices_[static_cast<std::size_t>(slot)].generation << kSlotBits) | static_cast<std::uint32_t>(slot + 1);
}

int VoiceMixer::activeVoices() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip != nullptr; }));
}

// Clip frames per output frame: a 24000 Hz clip at pitch 1.5 into 48000 Hz output moves 0.75.
double VoiceMixer::Step(const Voice& v) const {
    return static_cast<double>(v.pitch) * v.clip->frequency() / outputRate_;
}

void VoiceMixer::Move(Voice& v, double clipFrames) {
    v.position += clipFrames;
    const auto length = static_cast<double>(v.clip->frames());
    if (v.position < length) return;
    if (v.loop) {
        // Advance can pass several loops in one move: position 350 in a 100-frame clip becomes 50.
        v.position = std::fmod(v.position, length);
    } else {
        v.clip.reset();
    }
}

void VoiceMixer::Advance(std::int64_t frames) {
    if (frames <= 0) return;
    for (Voice& v : voices_)
        if (v.clip && !v.paused) Move(v, Step(v) * static_cast<double>(frames));
}

void VoiceMixer::Mix(std::span<float> out) {
    const std::size_t frames = out.size() / 2;
    for (Voice& v : voices_) {
        if (!v.clip || v.paused) continue;
        const double step = Step(v);
        // Move may end the voice inside this loop, so the clip is checked again before each frame.
        for (std::size_t f = 0; f < frames && v.clip; ++f) {
            const AudioClip& clip = *v.clip;
            const auto at = static_cast<std::int64_t>(v.position);
            const auto frac = static_cast<float>(v.position - static_cast<double>(at));
            std::int64_t next = at + 1;
            // Past the last frame, a loop blends into its first frame, while a one-shot holds its
            // last.
            if (next >= clip.frames()) next = v.loop ? 0 : at;
            for (int c = 0; c < 2; ++c) {
                const float a = clip.Sample(at, c);
                const float b = clip.Sample(next, c);
                out[2 * f + static_cast<std::size_t>(c)] += (a + (b - a) * frac) * v.volume;
            }
            Move(v, step);
        }
    }
}

}  // namespace engine
