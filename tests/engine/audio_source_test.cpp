// Sound sources on the headless device: clips end after their length, loops go on, and pause, volume,
// mute, the listener and destruction all reach the device.
#include <gtest/gtest.h>

#include <vector>

#include "backends/headless/null_audio_backend.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/render/media_services.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;

// Makes a one-channel clip whose samples all hold 0.25, since these tests read times, voice counts
// and volumes, not the samples. The cast cuts a fraction of a sample off the end, so 0.25 seconds
// gives a quarter of kSampleRate samples.
std::shared_ptr<const AudioClip> Clip(double seconds, const char* name = "Sounds/Test") {
    const auto frames = static_cast<std::size_t>(seconds * AudioClip::kSampleRate);
    return AudioClip::Create(name, 1, AudioClip::kSampleRate, std::vector<float>(frames, 0.25f));
}

// The device is declared before the world, so it is destroyed after it: the world keeps a pointer
// to the device and may still use it while shutting down.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        // The device is opened before the services get it, and the listener is fetched only once
        // AddMediaServices has run.
        device.Open({});
        engine::AddMediaServices(world, nullptr, &device);
        listener = &world.Get<engine::AudioListener>();
    }

    AudioSource& Source(std::shared_ptr<const AudioClip> clip = Clip(0.25), bool loop = false) {
        auto& s = world.CreateObject("Speaker").AddComponent<AudioSource>();
        // Switched off so that the only voices are those a test starts itself; the voice counts
        // below depend on it.
        s.playOnAwake = false;
        s.clip = std::move(clip);
        s.loop = loop;
        return s;
    }

    // Frames stepped until the source stops playing (at most limit).
    int FramesUntilSilent(AudioSource& s, int limit = 600) {
        // The step comes before the check, so the smallest result is 1, even for a clip shorter
        // than a frame.
        for (int frame = 1; frame <= limit; ++frame) {
            world.Step();
            if (!s.isPlaying()) return frame;
        }
        // No case expects -1, so a source that never falls silent fails the comparison instead of
        // hanging the test.
        return -1;
    }

    backends::headless::NullAudioBackend device;
    engine::World world;
    engine::AudioListener* listener = nullptr;
};

TEST_F(AudioSourceTest, ClipPlayedOnceEndsAfterItsLength) {
    struct Case {
        const char* what;
        double seconds;
        float pitch;
        bool oneShot;
        // Length × 60 / pitch, rounded up to whole frames: 0.25 × 60 is 15, at pitch 2 it is 7.5
        // and so 8, at pitch 0.5 it is 30, and 0.001 × 60 = 0.06 still takes 1.
        int framesAudible;  // at 60 frames a second
    };
    const std::vector<Case> cases = {
        {"quarter second", 0.25, 1, false, 15},
        {"quarter second as a one-shot", 0.25, 1, true, 15},
        {"an octave up plays twice as fast", 0.25, 2, false, 8},
        {"half speed lasts twice as long", 0.25, 0.5f, true, 30},
        {"shorter than a frame", 0.001, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case adds a source to the same world, so the count of 0 voices below also needs the
        // earlier cases to have ended.
        AudioSource& s = Source(Clip(c.seconds));
        s.pitch = c.pitch;
        c.oneShot ? s.PlayOneShot(s.clip) : s.Play();
        EXPECT_TRUE(s.isPlaying());
        EXPECT_EQ(FramesUntilSilent(s), c.framesAudible);
        EXPECT_EQ(device.activeVoices(), 0);
        EXPECT_DOUBLE_EQ(s.time(), 0);
    }
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWrapsItsTime) {
    AudioSource& s = Source(Clip(0.25), true);
    s.Play();
    world.Step(45);  // three times the clip's length
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0, 1e-9);
    // 6 frames are 0.1 seconds into the fourth round of the loop.
    world.Step(6);
    EXPECT_NEAR(s.time(), 0.1, 1e-9);
    EXPECT_EQ(device.activeVoices(), 1);
}

TEST_F(AudioSourceTest, StopPauseAndResume) {
    AudioSource& s = Source(Clip(1));
    s.Play();
    // 12 frames at 60 a second put the clip at 0.2 seconds.
    world.Step(12);
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    // 2 seconds, twice the clip's length: a pause that let time run on would have ended the clip.
    world.Step(120);
    EXPECT_NEAR(s.time(), 0.2, 1e-9) << "a paused clip keeps its place";
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    world.Step(6);
    EXPECT_NEAR(s.time(), 0.3, 1e-9);

    s.PlayOneShot(Clip(1));
    EXPECT_EQ(device.activeVoices(), 2);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(device.activeVoices(), 0) << "Stop ends the one-shots too";

    // Play restarts from the start, also from a pause.
    s.Play();
    world.Step(30);
    s.Pause();
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0, 1e-9);
    // One voice, not two: the second Play replaces the paused voice rather than adding to it.
    EXPECT_EQ(device.activeVoices(), 1);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndLeaveTheClipAlone) {
    AudioSource& s = Source(Clip(1), true);
    s.Play();
    s.PlayOneShot(Clip(0.1), 0.5f);
    s.PlayOneShot(Clip(0.1), 0.5f);
    EXPECT_EQ(device.activeVoices(), 3);
    // A 0.1 second one-shot lasts 6 frames, so after 7 both are gone and the loop alone is left.
    world.Step(7);
    EXPECT_EQ(device.activeVoices(), 1);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, VolumeMuteAndListenerReachTheDevice) {
    AudioSource& s = Source(Clip(2));
    s.volume = 0.5f;
    listener->volume = 0.5f;
    s.Play();
    s.PlayOneShot(Clip(2), 0.5f);
    ASSERT_EQ(device.activeVoices(), 2);
    auto volumes = [&] {
        std::vector<float> out;
        for (const engine::VoiceStatus& v : device.Voices()) out.push_back(v.volume);
        return out;
    };
    // Source volume × listener volume is 0.5 × 0.5 = 0.25, and the one-shot's own 0.5 halves that
    // to 0.125. No step has run yet, so the volumes must be set when the voices start.
    EXPECT_EQ(volumes(), (std::vector<float>{0.25f, 0.125f})) << "applied from the first sample";

    listener->volume = 1;
    s.volume = 0.8f;
    world.Step();
    // The one-shot keeps its own factor while following the source: 0.8 × 0.5 = 0.4.
    EXPECT_EQ(volumes(), (std::vector<float>{0.8f, 0.4f}));

    s.mute = true;
    world.Step();
    EXPECT_EQ(volumes(), (std::vector<float>{0, 0}));
    EXPECT_TRUE(s.isPlaying()) << "a muted source plays on";
    s.mute = false;

    // The listener's pause holds every voice where it is; the source still counts as playing.
    const double before = s.time();
    listener->pause = true;
    world.Step(30);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.time(), before) << "the pause reaches the device before the frame's sound";
    AudioSource& late = Source(Clip(0.1));
    late.Play();
    // 30 frames are five times the 0.1 second clip, so it would be over if the listener's pause
    // did not hold it.
    world.Step(30);
    EXPECT_TRUE(late.isPlaying()) << "a source started during the pause waits";
    listener->pause = false;
    // 6 frames are exactly the late clip's whole length and move the first source on by 0.1
    // seconds.
    world.Step(6);
    EXPECT_FALSE(late.isPlaying());
    EXPECT_NEAR(s.time(), before + 0.1, 1e-9);
}

TEST_F(AudioSourceTest, DestroyedOrDeactivatedSourceStopsItsVoices) {
    // Long looping clips cannot end by themselves here, so a drop in the voice count comes from
    // destroying or deactivating.
    AudioSource& a = Source(Clip(5), true);
    AudioSource& b = Source(Clip(5), true);
    a.Play();
    b.Play();
    b.PlayOneShot(Clip(5));
    ASSERT_EQ(device.activeVoices(), 3);

    world.Destroy(b.gameObject());
    world.Step();
    EXPECT_EQ(device.activeVoices(), 1);
    // Both voices of the destroyed source, its clip and its one-shot, are stopped.
    EXPECT_EQ(device.voicesStopped(), 2);

    a.gameObject().SetActive(false);
    // Checked without a step: deactivation silences the source at once.
    EXPECT_EQ(device.activeVoices(), 0);
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysOnEveryActivationAndInactiveSourcesStaySilent) {
    GameObject& o = world.CreateObject("Jingle");
    // Deactivated before the component is added, so the clip can be set before the first
    // activation plays it. playOnAwake keeps its default here.
    o.SetActive(false);
    auto& s = o.AddComponent<AudioSource>();
    s.clip = Clip(0.5);
    s.Play();  // inactive: refused with a warning
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(device.voicesStarted(), 0);
    o.SetActive(true);
    EXPECT_TRUE(s.isPlaying());
    o.SetActive(false);
    o.SetActive(true);
    // voicesStarted counts up over the whole run, one for each activation, while activeVoices
    // shows that the first voice ended with the deactivation.
    EXPECT_EQ(device.voicesStarted(), 2);
    EXPECT_EQ(device.activeVoices(), 1);
}

TEST(AudioSourceWithoutDevice, PlaysNothingAndDoesNotCrash) {
    engine::World world;
    // With a null device each call must still be accepted, and the source stays stopped at time 0.
    engine::AddMediaServices(world, nullptr, nullptr);
    auto& s = world.CreateObject("Speaker").AddComponent<AudioSource>();
    s.clip = Clip(0.25);
    s.Play();
    s.PlayOneShot(s.clip);
    s.Pause();
    s.UnPause();
    world.Step();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.time(), 0);
}

}  // namespace
