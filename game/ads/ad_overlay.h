// The desktop's ads on screen: the local ad network (engine::LocalAdNetwork) draws nothing itself, so this
// shows its full-screen ad (the house ad's colours and lines, "Ad", a countdown and, once allowed, the close
// control) and its banner strip at the bottom. Does nothing on a world with another network or none.
#pragma once

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Image;
class LocalAdNetwork;
class Text;
}  // namespace engine

namespace TarnCore::Advertisement {

class AdOverlay : public engine::Component {
public:
    // ---- set in the scene
    engine::GameObject* fullScreen = nullptr;  // catches every touch while shown
    engine::Image* fullBack = nullptr;
    engine::Text* fullTitle = nullptr;
    engine::Text* fullLine = nullptr;
    engine::Text* countdown = nullptr;         // "Reward in N s" / "Close in N s"
    engine::GameObject* closeButton = nullptr;
    engine::GameObject* banner = nullptr;
    engine::Image* bannerBack = nullptr;
    engine::Text* bannerTitle = nullptr;
    engine::Text* bannerLine = nullptr;

    // The close control: ends the ad on screen (a video closed early gives no reward).
    void Close();

protected:
    void Start() override;
    void Update() override;

private:
    engine::LocalAdNetwork* network_ = nullptr;
    int shownSeconds_ = -1;      // the countdown's number on screen, so the text changes once a second
    double shownAt_ = -1;        // when the ad on screen took it: a new ad rewrites the texts
};

}  // namespace TarnCore::Advertisement
