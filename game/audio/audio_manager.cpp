/*
 * Plays music and sounds by key: a table maps each key to a clip file, and the clips found for a
 * key are kept for later calls. The outer functions make sure a manager exists, building it from a
 * template when needed, and pass the work to its instance methods. Music has one source and
 * changes by fading out, swapping the clip and fading in. Sounds use the first entry of `seSource`
 * for one-shots and the later ones for loops, with `loopKey` naming what loops in the slot of the
 * same index.
 */
#include "game/audio/audio_manager.h"

#include "engine/audio/audio_clip_registry.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth/recipe_clip_loader.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/res/resource_registry.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "game/ads/ads_manager_core.h"
#include "game/online/version_controller.h"

namespace {

// Limits the numbered variants looked up for one key; the base clip comes on top of them.
constexpr std::size_t kMaxVariants = 16;

// "<CM>" stands for a comma inside a field of the "Sound" table.
std::string Uncomma(std::string field) {
    static constexpr std::string_view kComma = "<CM>";
    // The search resumes just after the comma put in, so replaced text is not looked at again:
    // "a<CM>b" becomes "a,b".
    for (std::size_t at = field.find(kComma); at != std::string::npos; at = field.find(kComma, at + 1))
        field.replace(at, kComma.size(), ",");
    return field;
}

}  // namespace

// ---- class operations

bool AudioManager::CheckExist() {
    if (!engine::World::HasCurrent()) return false;
    if (Peek()) {
        Instance();
        return true;
    }
    engine::World& world = engine::World::Current();
    auto* resources = world.FindService<engine::ResourceRegistry>();
    if (!resources) return false;
    engine::GameObject* made = resources->Instantiate(kTemplateName);
    if (!made) return false;
    if (!made->GetComponent<AudioManager>()) {
        engine::Log::Error(std::string("The template ") + std::string(kTemplateName) + " has no AudioManager");
        // Removed again, or every later call would leave one more unusable object in the world.
        world.Destroy(*made);
        return false;
    }
    Instance();  // runs Init on the new instance
    return true;
}

void AudioManager::PlayBGM(std::string_view key) {
    if (CheckExist()) Instance().PlayMusic(key);
}

void AudioManager::PlaySE(std::string_view key, bool isLoop) {
    if (CheckExist()) Instance().PlaySound(key, isLoop);
}

void AudioManager::PlaySE(std::string_view key, double cd) {
    if (CheckExist()) Instance().PlayGuarded(key, cd);
}

void AudioManager::StopLoopSE(std::string_view key) {
    if (CheckExist()) Instance().StopLoop(key);
}

void AudioManager::StopAllLoopSE() {
    if (CheckExist()) Instance().StopAllLoops();
}

void AudioManager::StopBGM() {
    if (CheckExist()) Instance().StopMusic();
}

void AudioManager::ResumeBGM() {
    if (!CheckExist()) return;
    AudioManager& self = Instance();
    const std::string key = self.defaultBGM;  // a copy: PlayMusic assigns defaultBGM
    self.PlayMusic(key);
}

void AudioManager::SetBGM(bool on) {
    if (CheckExist()) Instance().SetMusicSwitch(on, true);
}

void AudioManager::SetBGM() { SetBGM(!isBGM()); }

void AudioManager::SetSE(bool on) {
    if (CheckExist()) Instance().SetSoundSwitch(on);
}

void AudioManager::SetSE() { SetSE(!isSE()); }

bool AudioManager::isBGM() {
    CheckExist();  // so the stored switch has been read
    return bgmSwitch_;
}

bool AudioManager::isSE() {
    CheckExist();
    return seSwitch_;
}

// ---- instance operations

void AudioManager::CreateInfo(const std::string& data) {
    const std::size_t first = data.find(',');
    // A failed first search is passed on as it is: npos + 1 would wrap to 0 and find the wrong
    // comma.
    const std::size_t second = first == std::string::npos ? first : data.find(',', first + 1);
    if (second == std::string::npos) {
        engine::Log::Warning("Sound row without three fields ignored: " + data.substr(0, 64));
        return;
    }
    const std::size_t third = data.find(',', second + 1);
    std::string key = Uncomma(data.substr(0, first));
    // The third field runs to the next comma or the end of the row, and the second is not used. In
    // "Click,a,b.wav,z" the commas are at 5, 7 and 13, so five characters from 8 give "b.wav".
    std::string file = Uncomma(data.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1));
    if (infos.contains(key)) {
        engine::Log::Error("The Sound table lists the key \"" + key + "\" twice; the first row is kept");
        return;
    }
    infos.emplace(std::move(key), std::move(file));
}

void AudioManager::AudioUpdateForAds(bool isOn) {
    // Only a close that follows a start restores the switch: a second start must not take the muted switch
    // for the player's, and a close without a start must not turn the music off.
    if (!isOn) {
        if (mutedForAd_) return;
        mutedForAd_ = true;
        bgmB4ads = bgmSwitch_;
        // Silenced without storing: an app killed during the ad keeps the player's own setting.
        SetMusicSwitch(false, false);
    } else {
        if (!mutedForAd_) return;
        mutedForAd_ = false;
        SetMusicSwitch(bgmB4ads, true);
    }
}

// ---- hooks

void AudioManager::Awake() { SurviveSceneLoads(); }

void AudioManager::Init() {
    // One entry for each source, the one-shot source included, so that the same index serves both
    // lists.
    loopKey.assign(seSource.size(), std::string());
    TarnCore::Common::VersionController::LoadSetting(kTableName, [this](const std::string& row) { CreateInfo(row); });
    const engine::Prefs* prefs = engine::FindPlayerPrefs();
    // Both switches are on without preferences or a stored value; a stored value other than 1
    // means off.
    bgmSwitch_ = !prefs || prefs->GetInt(kBGMPref, 1) == 1;
    seSwitch_ = !prefs || prefs->GetInt(kSEPref, 1) == 1;
    // Every key's clips are looked up now, so playing a sound mid-run allocates nothing.
    for (const auto& [key, file] : infos) ClipsOf(key);
    adsAudio_ = TarnCore::Advertisement::AdsManagerCore::OnAudioShouldUpdate.Subscribe(
        [this](bool isOn) { AudioUpdateForAds(isOn); });
}

void AudioManager::OnDestroy() {
    // The handler holds `this`, so it has to go before the object does. A token of 0 means nothing
    // was subscribed.
    if (adsAudio_) TarnCore::Advertisement::AdsManagerCore::OnAudioShouldUpdate.Unsubscribe(adsAudio_);
    adsAudio_ = 0;
}

void AudioManager::Update() {
    // Unscaled time lets the guards run out even while game time stands still.
    const float elapsed = world().time().unscaledDeltaTime;
    for (int i = 0; i < kGuardSlots; ++i) {
        if (cdKey[i].empty()) continue;
        cdTime[i] -= elapsed;
        if (cdTime[i] <= 0) {
            cdKey[i].clear();
            cdTime[i] = 0;
        }
    }
}

// ---- music

void AudioManager::PlayMusic(std::string_view key) {
    if (!infos.contains(key)) return;
    defaultBGM = key;
    // The key is noted above even when the music is off, so switching it on later plays the music
    // last asked for. A key that is already current returns here and does not start over.
    if (!bgmSwitch_ || lastBGM == key || !bgmSource) return;
    lastBGM = key;
    const KeyClips* clips = ClipsOf(key);
    pendingMusic_ = clips && !clips->clips.empty() ? clips->clips.front() : nullptr;
    // An earlier fade ends first, or two tweens would pull at the same volume.
    engine::KillTweens(bgmSource->gameObject());
    // An inactive handle means the volume was set at once; no completion will come, so the clip is
    // swapped right here.
    if (engine::TweenHandle fade = FadeMusic(0); fade.IsActive()) {
        fade.OnComplete([this] { StartPendingMusic(); });
    } else {
        StartPendingMusic();
    }
}

void AudioManager::StartPendingMusic() {
    bgmSource->clip = std::move(pendingMusic_);  // leaves pendingMusic_ empty
    if (bgmSwitch_) bgmSource->Play();
    FadeMusic(1);
}

void AudioManager::StopMusic() {
    // PlayMusic ignores a key equal to `lastBGM`, so it is cleared to let the same music start
    // again. `defaultBGM` stays for ResumeBGM.
    lastBGM.clear();
    // Loops stop now rather than after the fade: one started meanwhile (a slide just after a resume) must live.
    StopAllLoops();
    if (!bgmSource) return;
    engine::KillTweens(bgmSource->gameObject());
    // Drops the clip that was waiting for the fade just ended.
    pendingMusic_.reset();
    engine::AudioSource* source = bgmSource;
    if (engine::TweenHandle fade = FadeMusic(0); fade.IsActive()) {
        // On unscaled time, so the music also fades out while the game is paused by its time
        // scale.
        fade.SetUnscaled().OnComplete([source] { source->Stop(); });
    } else {
        source->Stop();
    }
}

engine::TweenHandle AudioManager::FadeMusic(float to) {
    engine::AudioSource* source = bgmSource;
    if (!world().FindService<engine::TweenManager>()) {  // a world without tweens: no fade
        source->volume = to;
        return {};
    }
    // Tied to the source's game object, the one KillTweens is called on when the music changes or
    // stops.
    return engine::TweenFloat(
               source->gameObject().handle(), [source] { return source->volume; },
               [source](float volume) { source->volume = volume; }, to, kFadeSeconds)
        .SetEase(engine::Ease::Linear);
}

void AudioManager::SetMusicSwitch(bool on, bool store) {
    // Set before the call below: PlayMusic returns early while the switch is off.
    bgmSwitch_ = on;
    if (on) {
        const std::string key = defaultBGM;
        PlayMusic(key);
    } else {
        StopMusic();
    }
    if (store) Store(kBGMPref, on);
}

// ---- sounds

void AudioManager::PlaySound(std::string_view key, bool isLoop) {
    if (!seSwitch_) return;
    KeyClips* clips = ClipsOf(key);
    if (!clips || clips->clips.empty()) return;
    if (isLoop) {
        for (const std::string& playing : loopKey)
            if (playing == key) return;  // already looping: started twice, it still plays once
        const int slot = GetFreeSlot();
        // With every loop channel taken the new loop is dropped; none of the running ones gives
        // way.
        if (slot < 0) return;
        engine::AudioSource* channel = seSource[static_cast<std::size_t>(slot)];
        loopKey[static_cast<std::size_t>(slot)] = key;
        channel->clip = clips->clips.front();
        channel->loop = true;
        channel->Play();
        return;
    }
    if (seSource.empty() || !seSource.front()) return;
    // One-shots take the key's clips in turn: with three clips the index goes 0, 1, 2 and back to
    // 0. Loops use the first clip and leave the turn alone.
    const auto& clip = clips->clips[clips->next];
    clips->next = (clips->next + 1) % clips->clips.size();
    seSource.front()->PlayOneShot(clip);
}

void AudioManager::PlayGuarded(std::string_view key, double cd) {
    // A key still under guard is dropped, and its remaining time is not extended. When all the
    // slots are taken by other keys, the sound plays without a guard.
    for (const std::string& guarded : cdKey)
        if (guarded == key) return;
    for (int i = 0; i < kGuardSlots; ++i) {
        if (!cdKey[i].empty()) continue;
        cdKey[i] = key;
        cdTime[i] = static_cast<float>(cd);
        break;
    }
    PlaySound(key, false);
}

int AudioManager::GetFreeSlot() const {
    // Starts at 1 because slot 0 belongs to the one-shots, whose playing a loop would disturb.
    for (std::size_t i = 1; i < seSource.size() && i < loopKey.size(); ++i)
        if (loopKey[i].empty() && seSource[i]) return static_cast<int>(i);
    return -1;
}

void AudioManager::StopLoop(std::string_view key) {
    // `loopKey` got its size from `seSource` in Init, so `seSource` must not shrink afterwards: it
    // is indexed here without a check of its own.
    for (std::size_t i = 0; i < loopKey.size(); ++i) {
        if (loopKey[i].empty() || loopKey[i] != key) continue;
        loopKey[i].clear();
        if (seSource[i]) seSource[i]->Stop();
        // PlaySound gives a key one loop slot at most, so the first match is the only one.
        return;
    }
}

void AudioManager::StopAllLoops() {
    for (std::size_t i = 0; i < loopKey.size(); ++i) {
        if (loopKey[i].empty()) continue;
        loopKey[i].clear();
        if (seSource[i]) seSource[i]->Stop();
    }
}

void AudioManager::SetSoundSwitch(bool on) {
    seSwitch_ = on;
    Store(kSEPref, on);
}

void AudioManager::Store(std::string_view pref, bool on) {
    engine::Prefs* prefs = engine::FindPlayerPrefs();
    if (!prefs) return;
    prefs->SetInt(pref, on ? 1 : 0);
    prefs->Save();
}

AudioManager::KeyClips* AudioManager::ClipsOf(std::string_view key) {
    const auto info = infos.find(key);
    if (info == infos.end()) return nullptr;
    // A key for which no clip was found is kept too, with an empty list, so its warning is logged
    // once and the search is not repeated.
    if (auto found = clips_.find(key); found != clips_.end()) return &found->second;

    KeyClips made;
    // The two preload lists are matched by index and read up to the shorter one. The first clip
    // found for the key goes before the registry's.
    for (std::size_t i = 0; i < preloadKey.size() && i < preloadClip.size(); ++i) {
        if (preloadKey[i] == key && preloadClip[i]) {
            made.clips.push_back(preloadClip[i]);
            break;
        }
    }
    auto* registry = world().FindService<engine::AudioClipRegistry>();
    if (made.clips.empty() && registry) {
        if (auto clip = registry->Find(std::string(kClipFolder) + info->second)) made.clips.push_back(std::move(clip));
    }
    if (made.clips.empty()) {
        engine::Log::Warning("No clip for the sound \"" + info->first + "\" (" + std::string(kClipFolder) + info->second + ")");
    } else if (registry) {
        const std::string base = made.clips.front()->name();
        // Numbering starts at 1 and stops at the first gap: with variants 1, 2 and 4 present, the
        // key gets the base clip, 1 and 2.
        for (std::size_t n = 1; n <= kMaxVariants; ++n) {
            auto variant = registry->Find(engine::RecipeClipLoader::VariantName(base, static_cast<int>(n)));
            if (!variant) break;
            made.clips.push_back(std::move(variant));
        }
    }
    return &clips_.emplace(info->first, std::move(made)).first->second;
}
