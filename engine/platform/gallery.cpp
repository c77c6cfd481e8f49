/*
 * Keeps at most one pick, in waiting_, and ends it through Answer, whether the path comes from
 * Choose, the preset or a cancel. A dropped file goes through Choose too, so it is ignored while
 * no pick waits.
 */
#include "engine/platform/gallery.h"

#include "engine/platform/file_drops.h"

namespace engine {

Gallery::Gallery(World& world, std::filesystem::path presetPicture) : world_(world), preset_(std::move(presetPicture)) {
    if (auto* drops = world_.FindService<FileDrops>())
        dropToken_ = drops->OnFileDropped.Subscribe([this](const std::filesystem::path& file) { Choose(file); });
}

Gallery::~Gallery() {
    if (auto* drops = world_.FindService<FileDrops>()) drops->OnFileDropped.Unsubscribe(dropToken_);
}

GalleryPermission Gallery::PickImage(Picked picked) {
    if (waiting_ || !picked) return GalleryPermission::Denied;
    waiting_ = std::move(picked);
    // Decided at pick time: a preset set later does not answer a pick that is already waiting.
    answerPreset_ = !preset_.empty();
    return GalleryPermission::Granted;
}

bool Gallery::Choose(const std::filesystem::path& file) {
    if (!waiting_) return false;
    Answer(file.string());
    return true;
}

void Gallery::Cancel() {
    if (waiting_) Answer({});
}

void Gallery::BeginFrame() {
    if (waiting_ && answerPreset_) Answer(preset_.string());
}

void Gallery::Answer(const std::string& path) {
    // The handler may open the next pick: it must find the picker free.
    Picked picked = std::move(waiting_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    waiting_ = nullptr;
    answerPreset_ = false;
    picked(path);
}

}  // namespace engine
