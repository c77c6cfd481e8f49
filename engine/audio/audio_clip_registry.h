// Clips by name ("Sounds/Jump"): what the audio manager loads. A name not registered is asked of the loader
// (the synthesiser, given at start-up) once; what it makes is kept. A missing name answers null.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"

namespace engine {

class AudioClipRegistry : public WorldService {
public:
    // Makes the clip of a name, or null when it cannot.
    using Loader = std::function<std::shared_ptr<const AudioClip>(std::string_view name)>;

    // Under the clip's own name; a clip of the same name is replaced. Null is ignored.
    void Add(std::shared_ptr<const AudioClip> clip);
    void Remove(std::string_view name);
    void SetLoader(Loader loader) { loader_ = std::move(loader); }

    std::shared_ptr<const AudioClip> Find(std::string_view name);
    std::size_t size() const { return clips_.size(); }

private:
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
    Loader loader_;
};

}  // namespace engine
