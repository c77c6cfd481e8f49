/*
 * Checks and stores PCM samples, then hands them back one at a time as floats. Both Create
 * overloads run the same layout check before they construct, so the constructor can divide by the
 * channel count without a test of its own. Create fills one of the two sample vectors and leaves
 * the other empty, and the format tells Sample which one to index.
 */
#include "engine/audio/audio_clip.h"

#include "engine/log/log.h"

namespace engine {
namespace {

bool ValidLayout(const std::string& name, int channels, int sampleRate, std::size_t samples) {
    // The channel test comes first, so the modulo cannot divide by zero. Five samples in two
    // channels leave a remainder of 1 and are refused.
    if ((channels == 1 || channels == 2) && sampleRate > 0 && samples % static_cast<std::size_t>(channels) == 0)
        return true;
    Log::Error("audio clip '" + name + "' rejected: " + std::to_string(channels) + " channels, " +
               std::to_string(sampleRate) + " Hz, " + std::to_string(samples) + " samples");
    return false;
}

}  // namespace

// Members initialise in the order the header declares them: frames_ stands before the vectors, so
// it reads the parameters' sizes before they are moved from.
AudioClip::AudioClip(Key, std::string name, int channels, int sampleRate, Format format, std::vector<float> floats,
                     std::vector<std::int16_t> ints)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      format_(format),
      frames_(static_cast<std::int64_t>(format == Format::Float32 ? floats.size() : ints.size()) / channels),
      floats_(std::move(floats)),
      ints_(std::move(ints)) {}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int channels, int sampleRate,
                                                   std::vector<float> samples) {
    if (!ValidLayout(name, channels, sampleRate, samples.size())) return nullptr;
    return std::make_shared<const AudioClip>(Key{}, std::move(name), channels, sampleRate, Format::Float32,
                                             std::move(samples), std::vector<std::int16_t>{});
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int channels, int sampleRate,
                                                   std::vector<std::int16_t> samples) {
    if (!ValidLayout(name, channels, sampleRate, samples.size())) return nullptr;
    return std::make_shared<const AudioClip>(Key{}, std::move(name), channels, sampleRate, Format::Int16,
                                             std::vector<float>{}, std::move(samples));
}

float AudioClip::Sample(std::int64_t frame, int channel) const {
    if (frame < 0 || frame >= frames_) return 0;
    const int c = channel < channels_ ? channel : 0;
    // Frames are interleaved: frame 3, channel 1 of a stereo clip is at 3 * 2 + 1 = 7.
    const auto index = static_cast<std::size_t>(frame * channels_ + c);
    return format_ == Format::Float32 ? floats_[index] : static_cast<float>(ints_[index]) * (1.0f / 32768.0f);
}

}  // namespace engine
