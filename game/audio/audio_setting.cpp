/*
 * Sets the volume of the audio source beside it from the sound switch, once on waking; nothing
 * here follows later flips.
 */
#include "game/audio/audio_setting.h"

#include "engine/audio/audio_source.h"
#include "game/audio/audio_manager.h"

void AudioSetting::Awake() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    const bool soundsOn = AudioManager::isSE();
    if (source->playOnAwake && !soundsOn) {
        source->volume = 0;
    } else if (soundsOn) {
        source->volume = 1;
    }
}
