// The game's own full-screen picture, shown in place of a rewarded video when the ad network has none
// ready (AdsManager::PlayVideoHandle). Entries come from the "CustomInterstitial" table with a validity
// window; pictures are downloaded once into the picture folder; each offer takes the next valid entry after
// the one shown last, which is stored so the rotation goes on across runs. One offer per game scene.
// Pressing the picture opens its link; the panel's close control hides it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/render_backend.h"
#include "engine/ui/raw_image.h"
#include "game/ads/promote_entry.h"
#include "game/common/tarn_singleton_behaviour.h"

namespace engine {
class GameObject;
}

namespace TarnCore::Promote {

class CustomInterstitialManager : public TarnSingletonBehaviour<CustomInterstitialManager> {
public:
    static constexpr const char* kMsgIndexKey = "CustomInterstitialManager.msgIndex";
    static constexpr std::string_view kTableName = "CustomInterstitial";
    static constexpr float kSlideFrom = -2048;   // local y the picture slides in from
    static constexpr float kSlideSeconds = 0.5f;

    // ---- scene references
    engine::GameObject* iconUI = nullptr;     // the picture's panel
    engine::RawImage* iconImage = nullptr;    // the picture

    // ---- state
    std::vector<CustomInterstitial> infos;  // file order
    int msgIndex = -1;                      // the entry shown last
    std::string currentURL;                 // the shown entry's link
    bool isShown = false;                   // an offer was made in this scene

    // Shows the next valid entry; true when a picture is now on screen. Only the first call of a scene can.
    bool Show();
    void HideMessage();
    void IconPressed();
    // Reads the table again and starts the downloads of missing pictures.
    void LoadData();

    // The pixels on screen now (none before a showing).
    const std::optional<engine::PixelBuffer>& shownPicture() const { return shownPicture_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::optional<engine::PixelBuffer> shownPicture_;
    engine::TextureId texture_ = 0;  // the picture on screen, made at run time
};

}  // namespace TarnCore::Promote
