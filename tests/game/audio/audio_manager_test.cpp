// The audio manager's rules on the headless sound device: made from its template with every key of the
// "Sound" table; music that fades, is not restarted and resumes; stored switches; the repeat guard; loop
// channels; muting during ads.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip_registry.h"
#include "engine/time/time.h"
#include "tests/game/audio/audio_world.h"

namespace {

using audio_test::AudioWorld;

// The keys the built-in Sound table must have, each with an existing clip behind it.
constexpr const char* kVocabulary[] = {"TitleBGM", "MainBGM", "BonusBGM", "Start", "BonusStart", "SpeedUp",
                                       "Fish",     "BigFish", "Bonus",    "Icecream", "Jump",     "HighJump",
                                       "Slide",    "Roll",    "Die",      "Fall",  "Click"};

TEST(AudioManager, ComesFromItsTemplateWithEveryKeyAndOutlivesSceneLoads) {
    AudioWorld audio;
    audio.world->RegisterScene(1, [](engine::World& w) {
        // A scene that carries the template too: its copy gives way to the living one.
        w.Get<engine::ResourceRegistry>().Instantiate(AudioManager::kTemplateName);
    });
    ASSERT_TRUE(AudioManager::CheckExist());
    AudioManager& manager = AudioManager::Instance();
    EXPECT_EQ(manager.seSource.size(), 4u) << "one one-shot channel and three loop channels";
    // The two lists run in parallel: loopKey[i] names the loop playing on seSource[i]. Index 0 is
    // the one-shot channel, so loops use 1 to 3.
    EXPECT_EQ(manager.loopKey.size(), manager.seSource.size());

    auto& clips = audio.world->Get<engine::AudioClipRegistry>();
    for (const char* key : kVocabulary) {
        // Asserted, not just expected, because infos.at below throws for a key that is not there.
        ASSERT_TRUE(manager.infos.contains(key)) << key << " has no row in the built-in Sound table";
        EXPECT_TRUE(clips.Find(std::string(AudioManager::kClipFolder) + manager.infos.at(key))) << key;
    }
    // preloadKey and preloadClip are parallel too: the clip at i belongs to the key at i.
    for (std::size_t i = 0; i < manager.preloadKey.size(); ++i)
        EXPECT_EQ(manager.preloadClip[i]->name(), "Sounds/" + manager.infos.at(manager.preloadKey[i]))
            << "the template preloads what the table names for " << manager.preloadKey[i];

    // Building the scene instantiates a second manager, and the step lets its removal complete
    // before the managers are counted.
    audio.world->LoadSceneNow(1);
    audio.Step();
    const auto managers = audio.world->FindObjectsOfType<AudioManager>();
    ASSERT_EQ(managers.size(), 1u);
    // Compares addresses, since a count of one would also hold if the new copy had replaced the
    // old manager.
    EXPECT_EQ(managers[0], &manager);
}

TEST(AudioManager, SoundRowsGiveKeyAndFileWithEscapedCommas) {
    AudioWorld audio;
    AudioManager& manager = audio.manager();
    // Commas separate the fields, so a comma inside a field is written <CM>. This row gives the
    // key "Wind,Gust" and the file "se_wind,1"; the middle field does not reach the table.
    manager.CreateInfo("Wind<CM>Gust,sound,se_wind<CM>1");
    manager.CreateInfo("Wind<CM>Gust,sound,se_other");  // a key given twice: the first row stays
    // Fields after the third are ignored, while the two-field row below has no file name and is
    // dropped.
    manager.CreateInfo("Drip,sound,se_drip,extra");
    manager.CreateInfo("Broken,sound");
    EXPECT_EQ(manager.infos.at("Wind,Gust"), "se_wind,1");
    EXPECT_EQ(manager.infos.at("Drip"), "se_drip");
    EXPECT_FALSE(manager.infos.contains("Broken"));
    const auto before = audio.voicesStarted();
    AudioManager::PlaySE("Drip");  // a row whose sound file does not exist plays nothing
    EXPECT_EQ(audio.voicesStarted(), before);
}

TEST(AudioManager, WithoutItsTemplateEveryOperationDoesNothing) {
    // The argument leaves the manager's template out of the world, so there is nothing to make a
    // manager from.
    AudioWorld audio(false);
    EXPECT_FALSE(AudioManager::CheckExist());
    AudioManager::PlayBGM("TitleBGM");
    AudioManager::PlaySE("Jump");
    // The second argument picks the overload: a number is a cooldown in seconds, a bool asks for a
    // loop.
    AudioManager::PlaySE("Fish", 0.15);
    AudioManager::PlaySE("Slide", true);
    AudioManager::StopBGM();
    AudioManager::SetSE(false);
    audio.Step(40);
    EXPECT_EQ(audio.voicesStarted(), 0);
    // The calls must not leave a half-made manager object behind, and the switch must not be
    // written to the preferences either.
    EXPECT_EQ(audio.world->objectCount(), 0u);
    EXPECT_FALSE(audio.prefs().HasKey(AudioManager::kSEPref));
}

TEST(AudioManager, MusicFadesInAndTheSameMusicIsNotRestarted) {
    AudioWorld audio;
    AudioManager::PlayBGM("TitleBGM");
    // One step is far shorter than the fade-out, so the new music must still be waiting.
    audio.Step();
    EXPECT_FALSE(audio.musicPlaying()) << "the channel fades out for 0.5 s before the new music starts";
    audio.AfterFade();
    ASSERT_TRUE(audio.musicPlaying());
    EXPECT_EQ(audio.musicClip(), "Sounds/bgm_title");
    EXPECT_LT(audio.music().volume, 0.2f) << "and then fades in";
    audio.AfterFade();
    EXPECT_FLOAT_EQ(audio.music().volume, 1.0f);

    const auto started = audio.voicesStarted();
    // The playing position is noted along with the voice count: a restart would add a voice or set
    // the position back.
    const double at = audio.music().time();
    AudioManager::PlayBGM("TitleBGM");
    audio.AfterFade();
    EXPECT_EQ(audio.voicesStarted(), started) << "asking again does not restart it";
    EXPECT_GT(audio.music().time(), at);
    EXPECT_FLOAT_EQ(audio.music().volume, 1.0f);

    AudioManager::PlayBGM("MainBGM");
    audio.AfterFade();
    EXPECT_EQ(audio.musicClip(), "Sounds/bgm_main");
    EXPECT_EQ(audio.manager().lastBGM, "MainBGM");

    // The request is refused before any fade, so the current music and the remembered key both
    // stay.
    AudioManager::PlayBGM("NoSuchMusic");
    audio.AfterFade();
    EXPECT_EQ(audio.manager().defaultBGM, "MainBGM") << "an unknown key changes nothing";
    EXPECT_EQ(audio.musicClip(), "Sounds/bgm_main");
}

TEST(AudioManager, StopFadesOutInRealTimeAndResumePlaysTheSameMusicAgain) {
    AudioWorld audio;
    AudioManager::PlayBGM("BonusBGM");
    audio.AfterFade();
    // A loop is started too, to show that stopping the music also ends looping sounds.
    AudioManager::PlaySE("Slide", true);
    audio.Step();
    ASSERT_TRUE(audio.musicPlaying());

    audio.world->time().timeScale = 0;  // paused: the stop still completes
    AudioManager::StopBGM();
    // The key is emptied as soon as the stop is asked for, while the music is still fading out.
    EXPECT_EQ(audio.manager().lastBGM, "");
    EXPECT_TRUE(audio.manager().loopKey[1].empty()) << "looping sounds stop with the music";
    audio.AfterFade();
    EXPECT_FALSE(audio.musicPlaying());
    EXPECT_EQ(audio.voicesPlaying(), 0);

    audio.world->time().timeScale = 1;
    // The stop has emptied lastBGM, so the manager has to keep the key to resume elsewhere;
    // lastBGM is filled again once the music is back.
    AudioManager::ResumeBGM();
    audio.AfterFade();
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_EQ(audio.musicClip(), "Sounds/bgm_bonus");
    EXPECT_EQ(audio.manager().lastBGM, "BonusBGM");
}

TEST(AudioManager, TheMusicSwitchIsStoredAndTheLastRequestPlaysWhenItComesBackOn) {
    AudioWorld audio;
    AudioManager::PlayBGM("TitleBGM");
    audio.AfterFade();
    AudioManager::SetBGM(false);
    EXPECT_FALSE(AudioManager::isBGM());
    // The fallback of -1 tells a stored 0 from a value that was not stored at all.
    EXPECT_EQ(audio.StoredInt(AudioManager::kBGMPref, -1), 0);
    audio.AfterFade();
    EXPECT_FALSE(audio.musicPlaying());

    AudioManager::PlayBGM("MainBGM");  // while off: remembered, not played
    audio.AfterFade();
    EXPECT_FALSE(audio.musicPlaying());

    // Without an argument the switch is flipped, here from off to on.
    AudioManager::SetBGM();  // flips back on
    EXPECT_TRUE(AudioManager::isBGM());
    EXPECT_EQ(audio.StoredInt(AudioManager::kBGMPref, -1), 1);
    audio.AfterFade();
    EXPECT_TRUE(audio.musicPlaying());
    // The request made while the music was off wins over the title music that was playing before
    // it.
    EXPECT_EQ(audio.musicClip(), "Sounds/bgm_main");
}

TEST(AudioManager, StoredSwitchesAreReadWhenTheManagerIsMade) {
    struct Case {
        int bgm, se;  // -1: never stored
        bool musicOn, soundsOn;
    };
    // The cases cover no stored values, which count as on, then each switch off alone, then both
    // off.
    for (const Case c : {Case{-1, -1, true, true}, {0, 1, false, true}, {1, 0, true, false}, {0, 0, false, false}}) {
        AudioWorld audio;
        // Must come before the first AudioManager call in the loop, because the manager reads the
        // stored switches when it is made.
        if (c.bgm >= 0) audio.prefs().SetInt(AudioManager::kBGMPref, c.bgm);
        if (c.se >= 0) audio.prefs().SetInt(AudioManager::kSEPref, c.se);
        EXPECT_EQ(AudioManager::isBGM(), c.musicOn) << c.bgm;
        EXPECT_EQ(AudioManager::isSE(), c.soundsOn) << c.se;
        AudioManager::PlayBGM("TitleBGM");
        audio.AfterFade();
        EXPECT_EQ(audio.musicPlaying(), c.musicOn) << c.bgm;
        const auto before = audio.voicesStarted();
        AudioManager::PlaySE("Jump");
        // The difference is taken because the music may already have started a voice of its own.
        EXPECT_EQ(audio.voicesStarted() - before, c.soundsOn ? 1 : 0) << c.se;
    }
}

TEST(AudioManager, TheSoundSwitchSilencesNewSoundsAndLetsPlayingOnesGoOn) {
    AudioWorld audio;
    AudioManager::PlaySE("Slide", true);
    AudioManager::SetSE(false);
    EXPECT_EQ(audio.StoredInt(AudioManager::kSEPref, -1), 0);
    const auto before = audio.voicesStarted();
    // One call for each form of PlaySE, since each of them has to respect the switch.
    AudioManager::PlaySE("Jump");
    AudioManager::PlaySE("Fish", 0.15);
    AudioManager::PlaySE("Roll", true);
    EXPECT_EQ(audio.voicesStarted(), before);
    // Sixty steps are one second, longer than the 0.8 s slide clip, so it can still be playing
    // only because it loops.
    audio.Step(60);
    EXPECT_TRUE(audio.manager().seSource[1]->isPlaying()) << "the slide started before goes on";

    AudioManager::SetSE();
    EXPECT_TRUE(AudioManager::isSE());
    EXPECT_EQ(audio.StoredInt(AudioManager::kSEPref, -1), 1);
    AudioManager::PlaySE("Jump");
    EXPECT_EQ(audio.voicesStarted(), before + 1);
}

TEST(AudioManager, TheRepeatGuardSilencesASoundForItsCooldown) {
    AudioWorld audio;
    ASSERT_TRUE(AudioManager::CheckExist());
    // Returns how many voices one guarded call started: 1 if it played, 0 if the guard held it
    // back.
    auto played = [&](const char* key) {
        const auto before = audio.voicesStarted();
        AudioManager::PlaySE(key, 0.15);
        return audio.voicesStarted() - before;
    };
    EXPECT_EQ(played("Fish"), 1);
    audio.Step(6);  // 0.1 s
    EXPECT_EQ(played("Fish"), 0) << "a second fish within 0.15 s is silent";
    EXPECT_EQ(played("Icecream"), 1) << "each key has its own guard";
    audio.Step(6);  // 0.2 s
    // This comes 0.2 s after the first fish but just 0.1 s after the silent one. It plays, so a
    // silenced attempt does not restart the cooldown.
    EXPECT_EQ(played("Fish"), 1) << "a third after 0.15 s plays";
    audio.world->time().timeScale = 0;
    // Ten steps are about 0.17 s of real time, just past the cooldown, while scaled time stands
    // still.
    audio.Step(10);
    EXPECT_EQ(played("Fish"), 1) << "the guard runs on real time, so a pause does not hold it";

    const auto before = audio.voicesStarted();
    AudioManager::PlaySE("Fish");
    AudioManager::PlaySE("Fish");
    EXPECT_EQ(audio.voicesStarted() - before, 2) << "without a cooldown every call plays";
}

TEST(AudioManager, LoopingSoundsTakeFreeChannelsOncePerKey) {
    AudioWorld audio;
    AudioManager& manager = audio.manager();
    AudioManager::PlaySE("Slide", true);
    AudioManager::PlaySE("Slide", true);
    EXPECT_EQ(audio.voicesStarted(), 1) << "a looping sound started twice plays once";
    // The first loop takes channel 1, as channel 0 is kept for one-shot sounds, and the repeated
    // call leaves channel 2 free.
    EXPECT_EQ(manager.loopKey[1], "Slide");
    EXPECT_EQ(manager.loopKey[2], "");
    audio.Step(120);  // two seconds: longer than the 0.8 s clip
    EXPECT_TRUE(manager.seSource[1]->isPlaying());
    AudioManager::StopLoopSE("Slide");
    // The voice is checked after a step, once the device has had a frame to act on the stop.
    audio.Step();
    EXPECT_FALSE(manager.seSource[1]->isPlaying());
    EXPECT_EQ(manager.loopKey[1], "");

    // Four loops compete for three channels. They are filled in index order, so "Die" finds none
    // free and is dropped, not queued.
    for (const char* key : {"Slide", "Jump", "Roll", "Die"}) AudioManager::PlaySE(key, true);
    EXPECT_EQ(manager.loopKey[1], "Slide");
    EXPECT_EQ(manager.loopKey[2], "Jump");
    EXPECT_EQ(manager.loopKey[3], "Roll");
    audio.Step();
    EXPECT_EQ(audio.voicesPlaying(), 3) << "more loops than channels: the extra one does not play";

    AudioManager::StopLoopSE("Jump");
    // Channel 2 is the one free channel, and "Die" gets it because it is asked for again, not
    // because the earlier request was waiting.
    AudioManager::PlaySE("Die", true);
    EXPECT_EQ(manager.loopKey[2], "Die") << "a freed channel is taken again";
    AudioManager::StopAllLoopSE();
    audio.Step();
    EXPECT_EQ(audio.voicesPlaying(), 0);
    // The keys must be emptied along with the voices, since a key left behind would make its
    // channel look taken.
    for (std::size_t i = 0; i < manager.loopKey.size(); ++i) EXPECT_EQ(manager.loopKey[i], "") << i;
}

TEST(AudioManager, AnAdSilencesTheMusicAndGivesBackTheSwitchAsItWas) {
    {
        AudioWorld audio;
        AudioManager::PlayBGM("MainBGM");
        audio.AfterFade();
        AudioManager& manager = audio.manager();
        // False marks the start of an ad and true its end.
        manager.AudioUpdateForAds(false);
        EXPECT_FALSE(AudioManager::isBGM());
        audio.AfterFade();
        EXPECT_FALSE(audio.musicPlaying());
        // The muting lives in the running manager and is not stored: the preference reads as on,
        // with 1 also standing in if nothing was stored.
        EXPECT_EQ(audio.StoredInt(AudioManager::kBGMPref, 1), 1) << "a kill during the ad keeps the player's setting";
        // By now the switch is off because of the ad. If the second start saved that as the state
        // to restore, the close would leave the music off.
        manager.AudioUpdateForAds(false);  // a second ad start before any close
        manager.AudioUpdateForAds(true);
        EXPECT_TRUE(AudioManager::isBGM());
        EXPECT_EQ(audio.StoredInt(AudioManager::kBGMPref, -1), 1);
        audio.AfterFade();
        EXPECT_TRUE(audio.musicPlaying());
        EXPECT_EQ(audio.musicClip(), "Sounds/bgm_main");
    }
    {
        AudioWorld audio;
        // The player turns the music off before the ad, so the close has to restore off, not
        // simply switch the music on.
        AudioManager::SetBGM(false);
        AudioManager::PlayBGM("TitleBGM");
        audio.manager().AudioUpdateForAds(false);
        audio.manager().AudioUpdateForAds(true);
        EXPECT_FALSE(AudioManager::isBGM()) << "music that was off before the ad stays off";
        EXPECT_EQ(audio.StoredInt(AudioManager::kBGMPref, -1), 0);
        audio.AfterFade();
        EXPECT_FALSE(audio.musicPlaying());
    }
    {
        AudioWorld audio;
        AudioManager::PlayBGM("TitleBGM");
        // No state was saved by a start, so the close must leave the switch alone and the title
        // music must still come in.
        audio.manager().AudioUpdateForAds(true);  // a close with no start before it
        EXPECT_TRUE(AudioManager::isBGM());
        audio.AfterFade();
        EXPECT_TRUE(audio.musicPlaying());
    }
}

}  // namespace
