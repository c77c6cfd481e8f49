// Sound on the desktop: the device opens (the dummy driver in tests), the callback's mixing, and silent
// play without any device.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backends/sdl/sdl_audio_backend.h"

namespace sdltest {
namespace {

using backends::sdl::SdlAudioBackend;

// Drives the audio backend in three ways: through an opened device, by handing a buffer straight
// to the mixing call, and after a failed open, when time passed to Mix moves the voices on. The
// clips hold one constant mono value, so each expected sample can be worked out by hand. Every
// test builds its own backend, so no voice carries over to the next.
std::shared_ptr<const engine::AudioClip> Constant(float value, int frames) {
    return engine::AudioClip::Create("constant", 1, engine::AudioClip::kSampleRate, std::vector<float>(frames, value));
}

TEST(SdlAudioBackendTest, TheDummyDeviceOpensAndPlaysVoices) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.Open({}));
    EXPECT_TRUE(audio.isOpen());
    const engine::VoiceId voice = audio.Play({Constant(0.2f, engine::AudioClip::kSampleRate * 10), 1, 1, true});
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(audio.Status(voice).playing);
    audio.SetVolume(voice, 0.5f);
    EXPECT_EQ(audio.Status(voice).volume, 0.5f);
    audio.Stop(voice);
    EXPECT_FALSE(audio.Status(voice).playing);
    audio.Close();
    EXPECT_FALSE(audio.isOpen());
}

TEST(SdlAudioBackendTest, EachBufferIsTheVoicesMixedAndClipped) {
    SdlAudioBackend audio;  // not opened: Render is what the device callback calls
    const engine::VoiceId quiet = audio.Play({Constant(0.25f, 4), 1, 1, false});
    // Eight stereo frames prefilled with 9, so a sample Render leaves alone shows up. The four
    // mono frames fill the first 8 floats, both channels alike.
    std::vector<float> buffer(2 * 8, 9.0f);
    audio.Render(buffer);
    EXPECT_EQ(buffer, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(audio.Status(quiet).playing) << "the clip ended within the buffer";
    audio.Play({Constant(0.8f, 100), 1, 1, false});
    audio.Play({Constant(0.8f, 100), 1, 1, false});
    audio.Render(buffer);
    EXPECT_EQ(buffer[0], 1.0f) << "two loud voices clip at full scale";
    // Two calls of 8 frames each; frames are counted, not floats.
    EXPECT_EQ(audio.framesRendered(), 16);
}

TEST(SdlAudioBackendTest, WithoutADeviceVoicesMoveOnSilentlyByFrameTime) {
    const std::string saved = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudioBackend audio;
    EXPECT_FALSE(audio.Open({}));
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    const engine::VoiceId voice = audio.Play({Constant(0.5f, engine::AudioClip::kSampleRate / 10), 1, 1, false});
    ASSERT_NE(voice, 0u);
    // The clip lasts 0.1 s, so 0.05 leaves it halfway and the further 0.06 passes its end.
    audio.Mix(0.05);
    EXPECT_TRUE(audio.Status(voice).playing);
    EXPECT_NEAR(audio.Status(voice).time, 0.05, 1e-3);
    audio.Mix(0.06);
    EXPECT_FALSE(audio.Status(voice).playing);
}

}  // namespace
}  // namespace sdltest
