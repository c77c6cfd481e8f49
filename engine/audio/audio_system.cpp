/*
 * Runs the sound side of a frame's end: settings go to the device, the device plays, and ended
 * voices are dropped. Sources are held as plain pointers, so each has to unregister before it
 * dies, which AudioSource does in OnDestroy.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"

namespace engine {

AudioSystem::AudioSystem(World& world, AudioBackend* backend) : world_(world), backend_(backend) {
    sources_.reserve(64);
}

float AudioSystem::listenerVolume() const {
    // Looked up on each call, so a listener added later takes effect; without one the volume is
    // full.
    const AudioListener* listener = world_.FindService<AudioListener>();
    return listener ? std::clamp(listener->volume, 0.0f, 1.0f) : 1.0f;
}

bool AudioSystem::listenerPaused() const {
    const AudioListener* listener = world_.FindService<AudioListener>();
    return listener && listener->pause;
}

void AudioSystem::Register(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) { std::erase(sources_, &source); }

void AudioSystem::EndFrame() {
    if (!backend_) return;
    const float volume = listenerVolume();
    const bool paused = listenerPaused();
    // This pass comes before Mix so that the frame is played with the settings it ended on.
    for (AudioSource* source : sources_) source->Sync(*backend_, volume, paused);
    backend_->Mix(world_.time().unscaledDeltaTime);
    // Second pass: voices that ended during this frame's sound are dropped now, so isPlaying is settled.
    for (AudioSource* source : sources_) source->Sync(*backend_, volume, paused);
}

}  // namespace engine
