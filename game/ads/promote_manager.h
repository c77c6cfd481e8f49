// The title's rotating promotion icon. Entries come from the "Promote" table with a validity window and a
// duration; pictures are downloaded once into the picture folder. While the title shows, the icon shows
// the next valid entry for its duration, then the next (the last one stays until replaced); with none
// valid it looks again every 10 s. Leaving the title hides it until the title is back. Pressing the icon
// opens its link.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/render_backend.h"
#include "engine/ui/raw_image.h"
#include "engine/routine/routine.h"
#include "game/ads/promote_entry.h"
#include "game/common/tarn_singleton_behaviour.h"

namespace engine {
class GameObject;
}

namespace TarnCore::Promote {

class PromoteManager : public TarnSingletonBehaviour<PromoteManager> {
public:
    static constexpr std::string_view kTableName = "Promote";
    static constexpr double kLookAgainSeconds = 10;

    // ---- scene references
    engine::GameObject* iconUI = nullptr;
    engine::RawImage* iconImage = nullptr;

    // ---- state
    std::vector<PromoteData> promotes;  // file order
    int msgIndex = -1;                  // the entry shown last (not stored)
    std::string currentURL;
    bool rolling = false;               // a promotion's duration is running
    bool isInTitle = true;              // the title screen shows; cleared when a run starts

    void IconPressed();
    void HideMessage();
    void LoadData();

    const std::optional<engine::PixelBuffer>& shownPicture() const { return shownPicture_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine TitleLoop();
    engine::Routine Roll(float duration);
    // Shows the next valid entry; false when none is valid.
    bool ShowNext();

    std::optional<engine::PixelBuffer> shownPicture_;
    engine::TextureId texture_ = 0;  // the picture on screen, made at run time
};

}  // namespace TarnCore::Promote
