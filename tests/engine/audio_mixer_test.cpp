// The software voice mixer that device backends share: what it writes, and how voices end and are reused.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/voice_mixer.h"

namespace {

using engine::AudioClip;
using engine::VoiceMixer;

// Feeds the mixer small known clips and compares the written samples, voice positions and ids.
// This clip holds i / 100 at frame i, so an output sample shows which frame was read. Play returns
// an id that the other calls use, Mix adds voices into the caller's buffer and moves them on, and
// Advance moves them without a buffer.
std::shared_ptr<const AudioClip> Ramp(int frames, int rate = AudioClip::kSampleRate) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) samples.push_back(static_cast<float>(i) / 100.0f);
    return AudioClip::Create("Sounds/Ramp", 1, rate, std::move(samples));
}

TEST(VoiceMixer, AddsEachVoiceAtItsVolumeIntoBothChannels) {
    VoiceMixer mixer;
    auto mono = AudioClip::Create("Sounds/Mono", 1, AudioClip::kSampleRate, std::vector<float>(8, 0.5f));
    // 16384 is half of the 16-bit range, so these samples read as 0.5 and -0.5.
    auto stereo = AudioClip::Create("Sounds/Stereo", 2, AudioClip::kSampleRate,
                                    std::vector<std::int16_t>{16384, -16384, 16384, -16384});
    mixer.Play({mono, 0.5f});
    mixer.Play({stereo, 1});
    std::vector<float> out(4, 0.0f);  // two stereo frames
    mixer.Mix(out);
    // The mono voice adds 0.5 * 0.5 = 0.25 to both sides, and the stereo voice adds 0.5 left and
    // -0.5 right.
    EXPECT_EQ(out, (std::vector<float>{0.25f + 0.5f, 0.25f - 0.5f, 0.25f + 0.5f, 0.25f - 0.5f}));
    EXPECT_EQ(mixer.activeVoices(), 1) << "the two-frame clip has ended";
}

TEST(VoiceMixer, PitchAndClipRateSetTheReadingSpeed) {
    struct Case {
        const char* what;
        float pitch;
        int clipRate;
        std::vector<float> left;  // the first output frames, left channel
    };
    // The step per output frame is pitch times clip rate over output rate. Pitch 2 reads frames 0,
    // 2 and 4; a 22050 Hz clip steps by 0.5, so its second output lies halfway between 0 and 0.01.
    const std::vector<Case> cases = {
        {"pitch 2 skips every other frame", 2, 44100, {0, 0.02f, 0.04f}},
        {"pitch 0.5 interpolates halfway", 0.5f, 44100, {0, 0.005f, 0.01f}},
        {"a 22.05 kHz clip at pitch 1 plays at half speed", 1, 22050, {0, 0.005f, 0.01f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VoiceMixer mixer;
        mixer.Play({Ramp(100, c.clipRate), 1, c.pitch});
        std::vector<float> out(c.left.size() * 2, 0.0f);
        mixer.Mix(out);
        for (std::size_t i = 0; i < c.left.size(); ++i) {
            EXPECT_NEAR(out[2 * i], c.left[i], 1e-6) << "frame " << i;
            EXPECT_NEAR(out[2 * i + 1], c.left[i], 1e-6) << "mono reaches the right channel too";
        }
    }
}

TEST(VoiceMixer, LoopsWrapAndOthersEnd) {
    VoiceMixer mixer;
    const engine::VoiceId looped = mixer.Play({Ramp(4), 1, 1, true});
    const engine::VoiceId once = mixer.Play({Ramp(4), 1, 1, false});
    std::vector<float> out(12, 0.0f);  // six frames
    mixer.Mix(out);
    // Both read 0, .01, .02, .03; then only the loop goes on: 0, .01.
    const std::vector<float> left = {0, 0.02f, 0.04f, 0.06f, 0, 0.01f};
    for (std::size_t i = 0; i < left.size(); ++i) EXPECT_NEAR(out[2 * i], left[i], 1e-6) << "frame " << i;
    EXPECT_TRUE(mixer.Status(looped).playing);
    // Six frames from a four-frame loop leave it two frames into its second pass.
    EXPECT_NEAR(mixer.Status(looped).time, 2.0 / AudioClip::kSampleRate, 1e-12);
    EXPECT_FALSE(mixer.Status(once).playing);
}

TEST(VoiceMixer, FullPoolRefusesAndOldIdsNeverReachANewVoice) {
    VoiceMixer mixer(AudioClip::kSampleRate, 2);
    auto clip = Ramp(10);
    const engine::VoiceId a = mixer.Play({clip});
    const engine::VoiceId b = mixer.Play({clip});
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    // Both voices are taken, and id 0 reports the refusal.
    EXPECT_EQ(mixer.Play({clip}), 0u);
    mixer.Stop(a);
    // The stopped voice makes room, but the new one gets a different id, so the old id cannot
    // control it.
    const engine::VoiceId c = mixer.Play({clip});
    EXPECT_NE(c, 0u);
    EXPECT_NE(c, a);
    mixer.SetVolume(a, 0);  // a stale id changes nothing
    EXPECT_FLOAT_EQ(mixer.Status(c).volume, 1);
    EXPECT_FALSE(mixer.Status(a).playing);
    EXPECT_EQ(mixer.Play({nullptr}), 0u);
    EXPECT_EQ(mixer.Play({AudioClip::Create("Sounds/Empty", 1, 44100, std::vector<float>{})}), 0u);
}

TEST(VoiceMixer, PausedVoicesHoldTheirPlaceAndStaySilent) {
    VoiceMixer mixer;
    const engine::VoiceId v = mixer.Play({Ramp(100)});
    mixer.Advance(10);
    mixer.SetPaused(v, true);
    // Does not move the paused voice: its time stays at 10 frames and not 20.
    mixer.Advance(10);
    std::vector<float> out(2, 0.0f);
    mixer.Mix(out);
    EXPECT_EQ(out[0], 0);
    EXPECT_NEAR(mixer.Status(v).time, 10.0 / AudioClip::kSampleRate, 1e-12);
    mixer.SetPaused(v, false);
    // The buffer is still zero from the silent mix, so it now shows frame 10 of the ramp alone,
    // 0.1.
    mixer.Mix(out);
    EXPECT_NEAR(out[0], 0.1f, 1e-6);
}

}  // namespace
