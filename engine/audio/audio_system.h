// Keeps the world's sound sources and the device in step: at the end of every frame it sends the sources'
// volume, pitch and pause changes (with the listener's volume and pause), lets the device play the frame,
// and forgets voices that ended. Sources find it when they wake.
#pragma once

#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/world.h"

namespace engine {

class AudioSource;

class AudioSystem : public WorldService {
public:
    // backend may be null: sources then play nothing. The caller opens and owns the backend.
    AudioSystem(World& world, AudioBackend* backend);

    AudioBackend* backend() const { return backend_; }
    float listenerVolume() const;
    bool listenerPaused() const;

    void EndFrame() override;

private:
    friend class AudioSource;
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);

    World& world_;
    AudioBackend* backend_;
    std::vector<AudioSource*> sources_;
};

}  // namespace engine
