/*
 * Turns a source's settings into device voices and keeps those voices in step with it. main_
 * stands for the clip's voice and oneShots_ for the overlapping ones; each record remembers what
 * the device was last told, so Sync sends only differences. Awake finds and registers with the
 * audio system, without which Play and PlayOneShot only warn. A voice is held while either the
 * source or the listener is paused, so code that lifts one pause has to look at the other.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

AudioSource::AudioSource() { oneShots_.reserve(8); }

void AudioSource::Awake() {
    system_ = world().FindService<AudioSystem>();
    if (system_) system_->Register(*this);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Stop goes first because it reaches the device through system_, which is cleared below.
// Unregistering keeps the system from calling Sync on a destroyed source.
void AudioSource::OnDestroy() {
    Stop();
    if (system_) system_->Unregister(*this);
    system_ = nullptr;
}

bool AudioSource::CanPlay(const char* what) const {
    if (!isActiveAndEnabled()) {
        Log::Warning(std::string(what) + " ignored: the audio source on '" + gameObject().name() + "' is inactive");
        return false;
    }
    if (!system_ || !system_->backend()) {
        Log::Warning(std::string(what) + " ignored: the world has no audio system");
        return false;
    }
    return true;
}

// The factors multiply: volume 0.5, scale 0.5 and listener volume 0.8 give 0.2. Mute sends 0
// instead of stopping the voice, so its place in the clip moves on.
float AudioSource::VolumeFor(const Voice& v, float listenerVolume) const {
    return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * v.scale * listenerVolume;
}

// Call only after CanPlay, since the backend is used unchecked. The sent values are recorded as
// the voice starts, so the next Sync does not repeat them. An id of 0 means that the device
// refused the voice.
VoiceId AudioSource::Start(const std::shared_ptr<const AudioClip>& what, float scale, bool looping, Voice& into) {
    AudioBackend& backend = *system_->backend();
    into = Voice{};
    into.scale = std::max(0.0f, scale);
    into.sentVolume = VolumeFor(into, system_->listenerVolume());
    into.sentPitch = pitch;
    into.id = backend.Play({what, into.sentVolume, pitch, looping});
    into.sentPaused = system_->listenerPaused();
    if (into.id != 0 && into.sentPaused) backend.SetPaused(into.id, true);
    return into.id;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    AudioBackend& backend = *system_->backend();
    if (main_.id != 0) backend.Stop(main_.id);
    main_ = {};
    if (paused_) {
        // Lifting the source's pause does not lift the listener's, so one-shots resume only if the
        // listener is not paused.
        paused_ = false;  // a new play starts unpaused, and the paused one-shots go on with it
        const bool hold = system_->listenerPaused();
        for (Voice& v : oneShots_) backend.SetPaused(v.id, v.sentPaused = hold);
    }
    if (!clip) return;
    Start(clip, 1, loop, main_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot || !CanPlay("PlayOneShot")) return;
    Voice v;
    if (Start(oneShot, volumeScale, false, v) == 0) return;
    // Start applies the listener's pause alone; a one-shot begun on a paused source is held here
    // until UnPause or Play.
    if (paused_) {
        system_->backend()->SetPaused(v.id, true);
        v.sentPaused = true;
    }
    oneShots_.push_back(v);
}

// The records are cleared even without a backend, so no stale id is left behind.
void AudioSource::StopVoices() {
    AudioBackend* backend = system_ ? system_->backend() : nullptr;
    if (backend) {
        if (main_.id != 0) backend->Stop(main_.id);
        for (const Voice& v : oneShots_) backend->Stop(v.id);
    }
    main_ = {};
    oneShots_.clear();
}

void AudioSource::Stop() {
    StopVoices();
    paused_ = false;
}

void AudioSource::Pause() {
    if (paused_ || !system_ || !system_->backend()) return;
    paused_ = true;
    AudioBackend& backend = *system_->backend();
    if (main_.id != 0) backend.SetPaused(main_.id, main_.sentPaused = true);
    for (Voice& v : oneShots_) backend.SetPaused(v.id, v.sentPaused = true);
}

void AudioSource::UnPause() {
    if (!paused_ || !system_ || !system_->backend()) return;
    paused_ = false;
    const bool hold = system_->listenerPaused();
    AudioBackend& backend = *system_->backend();
    if (main_.id != 0) backend.SetPaused(main_.id, main_.sentPaused = hold);
    for (Voice& v : oneShots_) backend.SetPaused(v.id, v.sentPaused = hold);
}

bool AudioSource::isPlaying() const {
    if (paused_ || !system_ || !system_->backend()) return false;
    const AudioBackend& backend = *system_->backend();
    if (main_.id != 0 && backend.Status(main_.id).playing) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const Voice& v) { return backend.Status(v.id).playing; });
}

double AudioSource::time() const {
    if (main_.id == 0 || !system_ || !system_->backend()) return 0;
    return system_->backend()->Status(main_.id).time;
}

void AudioSource::Sync(AudioBackend& backend, float listenerVolume, bool listenerPaused) {
    const bool hold = paused_ || listenerPaused;
    auto sync = [&](Voice& v) {
        // An ended voice is marked with id 0 here and a one-shot is erased after the loop, because
        // erasing inside it would disturb the iteration.
        if (!backend.Status(v.id).playing) {
            v.id = 0;
            return;
        }
        const float wanted = VolumeFor(v, listenerVolume);
        if (wanted != v.sentVolume) backend.SetVolume(v.id, v.sentVolume = wanted);
        if (pitch != v.sentPitch) backend.SetPitch(v.id, v.sentPitch = pitch);
        if (hold != v.sentPaused) backend.SetPaused(v.id, v.sentPaused = hold);
    };
    if (main_.id != 0) sync(main_);
    for (Voice& v : oneShots_) sync(v);
    std::erase_if(oneShots_, [](const Voice& v) { return v.id == 0; });
}

}  // namespace engine
