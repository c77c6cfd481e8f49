// Music and sound effects by key. Made on first use from the template "Tessaly/AudioManager", it lives for
// the whole application, learns which sound file each key plays from the "Sound" table, keeps the player's
// music and sound switches in the preference store, fades music, loops sounds on numbered channels, guards
// some sounds against rapid repeats and silences the music while a full-screen ad plays.
//
// Callers use the class operations only (AudioManager::PlaySE("Jump")); each makes sure the instance exists
// and does nothing when the template is missing.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/event.h"
#include "engine/tween/tween_handle.h"
#include "game/common/tarn_singleton_behaviour.h"

namespace engine {
class AudioSource;
}

class AudioManager : public TarnSingletonBehaviour<AudioManager> {
public:
    static constexpr std::string_view kTemplateName = "Tessaly/AudioManager";
    static constexpr std::string_view kClipFolder = "Sounds/";  // + the file name from the "Sound" table
    static constexpr std::string_view kTableName = "Sound";
    static constexpr std::string_view kBGMPref = "BGM";  // 1 on, 0 off
    static constexpr std::string_view kSEPref = "SE";
    static constexpr int kGuardSlots = 10;
    static constexpr float kFadeSeconds = 0.5f;

    // ---- set in the template
    engine::AudioSource* bgmSource = nullptr;      // the music channel (looping)
    std::vector<engine::AudioSource*> seSource;    // 0 plays one-shots; 1 and up play looping sounds
    std::vector<std::string> preloadKey;           // keys whose clips stay in memory …
    std::vector<std::shared_ptr<const engine::AudioClip>> preloadClip;  // … and those clips, in the same order

    // ---- state
    std::vector<std::string> loopKey;              // per channel: the looping key, empty when free
    std::array<std::string, kGuardSlots> cdKey;    // keys under a repeat guard
    std::array<float, kGuardSlots> cdTime{};       // seconds left of each guard
    std::map<std::string, std::string, std::less<>> infos;  // key -> sound file name
    std::string defaultBGM;                        // the last music asked for (what resumes)
    std::string lastBGM;                           // the music playing now, empty when stopped
    bool bgmB4ads = false;                         // the music switch before an ad took the screen

    // ---- class operations
    // True when the instance exists or was just made from the template; false without the template.
    static bool CheckExist();
    // Plays music `key` (fading the old out and the new in over 0.5 s each, scaled time); the music that
    // already plays is not restarted; unknown keys are ignored.
    static void PlayBGM(std::string_view key);
    // Plays sound `key` once on channel 0, or looping on a free loop channel (a key that already loops is
    // not started twice).
    static void PlaySE(std::string_view key, bool isLoop = false);
    // Plays sound `key` once unless it played less than `cd` seconds ago (`cd` > 0).
    static void PlaySE(std::string_view key, double cd);
    static void StopLoopSE(std::string_view key);
    static void StopAllLoopSE();
    // Fades the music out over 0.5 s of real time (so it ends while paused) and stops every looping sound.
    static void StopBGM();
    // Plays the last music asked for again.
    static void ResumeBGM();
    // Set or flip the music switch (starting or stopping the music) and store it.
    static void SetBGM(bool on);
    static void SetBGM();
    // Set or flip the sound switch and store it; sounds already playing go on.
    static void SetSE(bool on);
    static void SetSE();
    static bool isBGM();
    static bool isSE();

    // ---- instance operations
    // One row of the "Sound" table: key, an unused field, file name; "<CM>" in a field stands for ",".
    void CreateInfo(const std::string& data);
    // The ad manager's OnAudioShouldUpdate: false when a full-screen ad takes the screen, true when it gives
    // the screen back.
    void AudioUpdateForAds(bool isOn);

protected:
    void Awake() override;
    void Init() override;
    void Update() override;
    void OnDestroy() override;

private:
    // A key's clips: the clip itself, then its pitch variants; one-shots take them in turn.
    struct KeyClips {
        std::vector<std::shared_ptr<const engine::AudioClip>> clips;
        std::size_t next = 0;
    };

    void PlayMusic(std::string_view key);
    void PlaySound(std::string_view key, bool isLoop);
    void PlayGuarded(std::string_view key, double cd);
    void StopLoop(std::string_view key);
    void StopAllLoops();
    void StopMusic();
    void SetMusicSwitch(bool on, bool store);
    void SetSoundSwitch(bool on);
    void StartPendingMusic();
    engine::TweenHandle FadeMusic(float to);
    void Store(std::string_view pref, bool on);
    // The key's clips, resolved once (preload list first, else "Sounds/<file>"); null for unknown keys.
    KeyClips* ClipsOf(std::string_view key);
    int GetFreeSlot() const;

    static inline bool bgmSwitch_ = true;  // isBGM, shared by every instance and kept across scene loads
    static inline bool seSwitch_ = true;   // isSE

    std::map<std::string, KeyClips, std::less<>> clips_;
    std::shared_ptr<const engine::AudioClip> pendingMusic_;  // set on the channel when its fade-out ends
    bool mutedForAd_ = false;
    engine::EventToken adsAudio_ = 0;
};
