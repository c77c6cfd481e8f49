// A sound in memory: interleaved PCM frames, mono or stereo, as 32-bit float or 16-bit integer samples.
// The synthesiser makes clips from the recipes in content/; sources and playing voices share them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    enum class Format { Float32, Int16 };

    // Null (and an error in the log) when the layout is wrong: channels not 1 or 2, a rate not above 0,
    // or a sample count that is not a whole number of frames.
    static std::shared_ptr<const AudioClip> Create(std::string name, int channels, int sampleRate,
                                                   std::vector<float> samples);
    static std::shared_ptr<const AudioClip> Create(std::string name, int channels, int sampleRate,
                                                   std::vector<std::int16_t> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return sampleRate_; }
    Format format() const { return format_; }
    std::int64_t frames() const { return frames_; }  // samples per channel
    double length() const { return static_cast<double>(frames_) / sampleRate_; }  // seconds

    // The sample of one channel of one frame, in -1..1 (int16 scaled by 1/32768). Channel 1 of a mono clip
    // reads channel 0.
    float Sample(std::int64_t frame, int channel) const;
    std::span<const float> floatSamples() const { return floats_; }
    std::span<const std::int16_t> int16Samples() const { return ints_; }

    // Use Create; public for make_shared.
    struct Key {
        explicit Key() = default;
    };
    AudioClip(Key, std::string name, int channels, int sampleRate, Format format, std::vector<float> floats,
              std::vector<std::int16_t> ints);

private:
    std::string name_;
    int channels_;
    int sampleRate_;
    Format format_;
    std::int64_t frames_;
    std::vector<float> floats_;
    std::vector<std::int16_t> ints_;
};

}  // namespace engine
