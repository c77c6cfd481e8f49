// Clips as containers of samples, and the registry that finds them by name.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_clip_registry.h"
#include "engine/log/log.h"

namespace {

using engine::AudioClip;

// Checks which sample layouts make a clip, how samples are read back, and how the registry keeps
// clips by name. A refused layout gives a null clip and a logged error, and a name the registry
// lacks goes to the loader if one is set.
TEST(AudioClip, RejectsLayoutsThatAreNotWholeMonoOrStereoFrames) {
    struct Case {
        int channels;
        int rate;
        std::size_t samples;
        bool made;
    };
    // Nine samples do not divide into stereo pairs. Nine would make three whole frames of three
    // channels, but only one or two channels are accepted.
    const std::vector<Case> cases = {
        {1, 44100, 10, true}, {2, 44100, 10, true}, {2, 44100, 9, false},
        {3, 44100, 9, false}, {0, 44100, 0, false}, {1, 0, 10, false},
    };
    // Clears earlier errors, so the total below matches the four refusals here.
    engine::Log::ResetCounts();
    int refused = 0;
    for (const Case& c : cases) {
        auto clip = AudioClip::Create("Sounds/Case", c.channels, c.rate, std::vector<float>(c.samples));
        EXPECT_EQ(clip != nullptr, c.made) << c.channels << " channels, " << c.rate << " Hz, " << c.samples;
        refused += !c.made;
    }
    EXPECT_EQ(engine::Log::errorCount(), refused);
}

TEST(AudioClip, KnowsItsLengthAndReadsInt16AsUnitRange) {
    // Integer division gives 5512 frames, or 11024 samples; that is just under a quarter second,
    // hence the tolerance of one frame.
    auto clip = AudioClip::Create("Sounds/Hop", 2, 22050, std::vector<std::int16_t>(22050 / 4 * 2, 0));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 22050 / 4);
    EXPECT_NEAR(clip->length(), 0.25, 1.0 / 22050);
    EXPECT_EQ(clip->format(), AudioClip::Format::Int16);

    auto edge = AudioClip::Create("Sounds/Edge", 1, 44100, std::vector<std::int16_t>{-32768, 32767});
    EXPECT_FLOAT_EQ(edge->Sample(0, 0), -1);
    EXPECT_NEAR(edge->Sample(1, 1), 1, 1e-4) << "a mono clip answers for the right channel too";
    EXPECT_EQ(edge->Sample(2, 0), 0) << "past the end is silence";
}

TEST(AudioClipRegistry, FindsByNameAsksTheLoaderOnceAndAnswersNullForMissing) {
    engine::AudioClipRegistry clips;
    clips.Add(AudioClip::Create("Sounds/Jump", 1, 44100, std::vector<float>(10)));
    ASSERT_TRUE(clips.Find("Sounds/Jump"));
    EXPECT_EQ(clips.Find("Sounds/Jump")->frames(), 10);
    EXPECT_EQ(clips.Find("Sounds/Nothing"), nullptr);

    // Two calls are expected: one for the fish, whose second lookup is answered by the registry,
    // and one for the missing name.
    int asked = 0;
    clips.SetLoader([&](std::string_view name) -> std::shared_ptr<const AudioClip> {
        ++asked;
        if (name != "Sounds/Fish") return nullptr;
        // The clip's own name differs from the one asked for, and the registry must file it under
        // the latter.
        return AudioClip::Create("fish recipe", 1, 44100, std::vector<float>(4));
    });
    auto fish = clips.Find("Sounds/Fish");
    ASSERT_TRUE(fish);
    EXPECT_EQ(clips.Find("Sounds/Fish"), fish) << "kept under the asked name";
    EXPECT_EQ(clips.Find("Sounds/Nothing"), nullptr);
    EXPECT_EQ(asked, 2);

    clips.Add(AudioClip::Create("Sounds/Jump", 1, 44100, std::vector<float>(20)));
    EXPECT_EQ(clips.Find("Sounds/Jump")->frames(), 20) << "a name added again is replaced";
    clips.Remove("Sounds/Jump");
    EXPECT_EQ(clips.Find("Sounds/Jump"), nullptr);
}

}  // namespace
