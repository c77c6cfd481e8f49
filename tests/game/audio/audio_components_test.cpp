// The two small audio components: a button's click sound, and scene sources silenced with the sound switch.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "game/audio/audio_button.h"
#include "game/audio/audio_setting.h"
#include "game/run/detect_snow.h"
#include "game/run/game_flow_manager.h"
#include "tests/game/audio/audio_world.h"

namespace {

using audio_test::AudioWorld;

TEST(AudioButton, ClicksPlayItsKeyOnceStarted) {
    AudioWorld audio;
    engine::GameObject& object = audio.world->CreateObject("StartButton");
    auto& button = object.AddComponent<engine::Button>();
    auto& sound = object.AddComponent<AudioButton>();
    EXPECT_EQ(sound.key, "Click");
    // The component listens to the button once it has started, so a press before this step would
    // not be a fair test.
    audio.Step();  // starts

    const auto before = audio.voicesStarted();
    button.Press();
    EXPECT_EQ(audio.voicesStarted(), before + 1);
    // The key is looked up at each press, not copied at the start, so changing it here affects the
    // next press.
    sound.key = "NoSuchSound";
    button.Press();
    EXPECT_EQ(audio.voicesStarted(), before + 1) << "an unknown key plays nothing";

    audio.world->Destroy(object);
    audio.Step();  // the click listener leaves with the object
}

// With sounds off, a source that plays on waking drops from 0.5 to 0 and any other keeps 0.5. With
// sounds on, both end at 1.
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
        // The object sleeps while it is set up, so AudioSetting wakes with playOnAwake and the
        // volume already in place. On an active object it would wake inside AddComponent.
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

namespace {

// The thirtieth snow piece starts bonus time before its own sound plays, so the bonus start comes first.
TEST(RunSounds, TheThirtiethSnowStartsBonusTimeBeforeItsSound) {
    AudioWorld audio;
    audio.manager();
    engine::GameObject& flowObject = audio.world->CreateObject("GameFlowManager");
    GameFlowManager& flow = flowObject.AddComponent<GameFlowManager>();
    // Leaves the count one short, so the snow eaten below is the thirtieth.
    for (int i = 0; i < 29; ++i) flow.AddBonus();
    // The snow and its two child objects hang under the flow object, so destroying that one at the
    // end removes them all.
    engine::GameObject& snowObject = audio.world->CreateObject("Snow", &flowObject);
    Detect_Snow& snow = snowObject.AddComponent<Detect_Snow>();
    snow.normal = &audio.world->CreateObject("Normal", &snowObject);
    snow.bonus = &audio.world->CreateObject("Bonus", &snowObject);
    // Forgets the sounds started during set-up, so the list holds just what EatSnow causes.
    audio.device.started.clear();
    flow.EatSnow(snow);

    // The names are built from the manager's own table, so the test holds if a row names another
    // file.
    const std::string snowSound = std::string(AudioManager::kClipFolder) + audio.manager().infos.at("Bonus");
    const std::string bonusStart = std::string(AudioManager::kClipFolder) + audio.manager().infos.at("BonusStart");
    std::vector<std::string> sounds;
    // Keeps the two sounds whose order matters and passes over anything else that starts, such as
    // music.
    for (const std::string& name : audio.device.started)
        if (name == snowSound || name == bonusStart) sounds.push_back(name);
    EXPECT_EQ(sounds, (std::vector<std::string>{bonusStart, snowSound}));
    EXPECT_TRUE(flow.isBonus());
    audio.world->Destroy(flowObject);
    audio.Step();
}

}  // namespace
