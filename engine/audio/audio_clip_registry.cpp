/*
 * Looks clips up by name and falls back on the loader for names it does not hold.
 */
#include "engine/audio/audio_clip_registry.h"

namespace engine {

void AudioClipRegistry::Add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    std::string name = clip->name();
    clips_.insert_or_assign(std::move(name), std::move(clip));
}

void AudioClipRegistry::Remove(std::string_view name) {
    if (auto found = clips_.find(name); found != clips_.end()) clips_.erase(found);
}

std::shared_ptr<const AudioClip> AudioClipRegistry::Find(std::string_view name) {
    if (auto found = clips_.find(name); found != clips_.end()) return found->second;
    if (!loader_) return nullptr;
    std::shared_ptr<const AudioClip> made = loader_(name);
    // A null is not stored, so the next Find of this name calls the loader again; a loader whose
    // failures are costly has to remember them itself.
    if (!made) return nullptr;
    clips_.insert_or_assign(std::string(name), made);  // kept under the asked name, whatever the clip calls itself
    return made;
}

}  // namespace engine
