// A sound source on an object: plays its clip (once or looping) and one-shots over it, at its volume and
// pitch. Changes to volume, pitch and mute reach the device at the end of the frame; Play, Stop, Pause and
// UnPause act at once. The source stops when it becomes inactive or is destroyed; with playOnAwake it plays
// its clip each time it becomes active.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
public:
    AudioSource();

    std::shared_ptr<const AudioClip> clip;
    float volume = 1;        // 0..1
    float pitch = 1;         // 0..3
    bool loop = false;       // read when the clip starts playing
    bool mute = false;       // plays on, silent
    bool playOnAwake = true;

    // Plays the clip from its start, replacing what the clip was playing (one-shots go on).
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip once over whatever the source plays, at volume × volumeScale; several may overlap.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);

    // True while the clip or a one-shot plays and the source is not paused.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the clip (0 when it does not play).
    double time() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;

    struct Voice {
        VoiceId id = 0;
        float scale = 1;        // one-shot volume scale
        float sentVolume = -1;  // what the device was last told
        float sentPitch = -1;
        bool sentPaused = false;
    };

    bool CanPlay(const char* what) const;
    VoiceId Start(const std::shared_ptr<const AudioClip>& what, float scale, bool looping, Voice& into);
    void StopVoices();
    // Sends volume, pitch and pause changes; drops the voices the device has ended.
    void Sync(AudioBackend& backend, float listenerVolume, bool listenerPaused);
    float VolumeFor(const Voice& v, float listenerVolume) const;

    AudioSystem* system_ = nullptr;
    Voice main_;
    std::vector<Voice> oneShots_;
    bool paused_ = false;
};

}  // namespace engine
