// The photo gallery picker as the game sees it. On the desktop the "gallery" is a picture file: the one
// given at start (--gallery-picture FILE) answers the next pick at once; otherwise a pick waits for a
// file dropped on the window or typed into the game's own prompt (Choose), until it is cancelled. The
// answer comes on the main thread, inside Choose, Cancel or the frame after the pick (BeginFrame).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/world.h"

namespace engine {

// What opening the picker answers at once (a phone may refuse, or want the permission asked first).
enum class GalleryPermission { Granted, Denied, ShouldAsk };

class Gallery : public WorldService {
public:
    // The picked file's path; empty when the pick was cancelled.
    using Picked = std::function<void(const std::string& path)>;

    explicit Gallery(World& world, std::filesystem::path presetPicture = {});
    ~Gallery() override;
    Gallery(const Gallery&) = delete;
    Gallery& operator=(const Gallery&) = delete;

    // Opens the picker for one image; Granted means it is open and `picked` will be called once. While a
    // pick is waiting another one is refused (Denied) and `picked` is not called.
    GalleryPermission PickImage(Picked picked);
    bool busy() const { return static_cast<bool>(waiting_); }
    // A desktop has no gallery permission to ask for: always granted.
    bool RequestPermission() { return true; }

    // The player chose a file (the prompt, a drop): the waiting pick gets it. False when none waits.
    bool Choose(const std::filesystem::path& file);
    // The player closed the prompt: the waiting pick gets an empty path.
    void Cancel();

    // Answers a pick made while a preset picture is set, one frame later as a phone's picker would.
    void BeginFrame() override;

    void SetPresetPicture(std::filesystem::path file) { preset_ = std::move(file); }

private:
    void Answer(const std::string& path);

    World& world_;
    std::filesystem::path preset_;
    Picked waiting_;
    bool answerPreset_ = false;
    EventToken dropToken_ = 0;
};

}  // namespace engine
