// Files dropped on the window (the desktop's drag and drop): the backend reports each one here, and the
// camera and gallery stand-ins (and anyone else) hear of it through OnFileDropped.
#pragma once

#include <filesystem>

#include "engine/core/event.h"
#include "engine/core/world.h"

namespace engine {

class FileDrops : public WorldService {
public:
    // Called by the backend, on the main thread, once per dropped file.
    void Drop(const std::filesystem::path& file) {
        last_ = file;
        ++count_;
        OnFileDropped.Invoke(file);
    }

    Event<const std::filesystem::path&> OnFileDropped;
    const std::filesystem::path& last() const { return last_; }  // empty before the first drop
    int count() const { return count_; }

private:
    std::filesystem::path last_;
    int count_ = 0;
};

}  // namespace engine
