// The two small audio components: a button's click sound, and scene sources silenced with the sound switch.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "game/audio/audio_button.h"
#include "game/audio/audio_setting.h"
#include "tests/game/audio/audio_world.h"

namespace {

using audio_test::AudioWorld;

TEST(AudioButton, ClicksPlayItsKeyOnceStarted) {
    AudioWorld audio;
    engine::GameObject& object = audio.world->CreateObject("StartButton");
    auto& button = object.AddComponent<engine::Button>();
    auto& sound = object.AddComponent<AudioButton>();
    EXPECT_EQ(sound.key, "Click");
    audio.Step();  // starts

    const auto before = audio.voicesStarted();
    button.Press();
    EXPECT_EQ(audio.voicesStarted(), before + 1);
    sound.key = "NoSuchSound";
    button.Press();
    EXPECT_EQ(audio.voicesStarted(), before + 1) << "an unknown key plays nothing";

    audio.world->Destroy(object);
    audio.Step();  // the click listener leaves with the object
}

TEST(AudioSetting, SceneSourcesThatPlayOnWakeAreSilencedWhileSoundsAreOff) {
    struct Case {
        bool soundsOn;
        bool playOnAwake;
        float volume;  // after waking, from 0.5
    };
    for (const Case c : {Case{false, true, 0.0f}, {false, false, 0.5f}, {true, true, 1.0f}, {true, false, 1.0f}}) {
        AudioWorld audio;
        AudioManager::SetSE(c.soundsOn);
        engine::GameObject& object = audio.world->CreateObject("Stars");
        object.SetActive(false);
        auto& source = object.AddComponent<engine::AudioSource>();
        source.playOnAwake = c.playOnAwake;
        source.volume = 0.5f;
        object.AddComponent<AudioSetting>();
        object.SetActive(true);
        EXPECT_FLOAT_EQ(source.volume, c.volume) << c.soundsOn << c.playOnAwake;
    }
}

}  // namespace
