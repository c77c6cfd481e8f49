// The ads and the game's own promotions on screen: on a canvas above every other screen, the game's own
// full-screen picture (slides in from below, closed by its control) and the local ad network's
// full-screen ad and banner; on the title, the rotating promotion icon and the news ticker. Builds their
// managers too.
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "game/scenes/screens/resting_screen.h"
#include "game/ads/ad_overlay.h"
#include "game/ads/custom_interstitial_manager.h"
#include "engine/ui/rect_mask.h"
#include "game/ads/promote_manager.h"
#include "game/ads/roll_message_manager.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using namespace ui_widgets;

constexpr int kAdsCanvasOrder = 60;  // above the account layer (40) and the loading overlays

// A picture made at run time that a finger can press.
engine::RawImage& PressablePicture(World& world, GameObject& parent, const char* name, Vector2 size,
                                   std::function<void()> onClick) {
    GameObject& o = Element(world, name, parent, kCentre, {}, size);
    auto& picture = o.AddComponent<engine::RawImage>();
    o.AddComponent<engine::Button>().onClick.Subscribe(std::move(onClick));
    return picture;
}

void BuildCustomInterstitial(World& world, GameObject& canvas) {
    using TarnCore::Promote::CustomInterstitialManager;
    auto& manager = world.CreateObject("CustomInterstitialManager").AddComponent<CustomInterstitialManager>();
    GameObject& root = Fill(world, "CustomInterstitial", canvas);
    root.AddComponent<engine::Image>().color = palette::kDim;  // takes the touches meant for what lies under
    root.AddComponent<RestlessPopup>();
    manager.iconUI = &root;
    manager.iconImage = &PressablePicture(world, root, "Picture", {640, 480}, [] {
        CustomInterstitialManager::Instance().IconPressed();
    });
    IconButton(world, "Close", root, "UI/round_orange", "UI/Icon/close", kTopRight, {-60, -60}, 84,
               [] { CustomInterstitialManager::Instance().HideMessage(); });
    root.SetActive(false);
}

void BuildNetworkAds(World& world, GameObject& canvas) {
    using TarnCore::Advertisement::AdOverlay;
    GameObject& holder = Element(world, "AdOverlay", canvas, kCentre, {}, {0, 0});
    auto& overlay = holder.AddComponent<AdOverlay>();

    // The standard phone banner (320 × 50) at twice its size: it fits between the result's two side panels.
    GameObject& banner = Element(world, "Banner", canvas, kBottom, {0, 0}, {640, 100});
    overlay.bannerBack = &banner.AddComponent<engine::Image>();
    LabelStyle bannerTitle;
    bannerTitle.fontSize = 30;
    bannerTitle.bold = true;
    bannerTitle.alignment = engine::TextAnchor::MiddleLeft;
    overlay.bannerTitle = &Label(world, "Title", banner, kLeft, {96, 16}, {530, 40}, "", bannerTitle);
    LabelStyle small;
    small.fontSize = 20;
    small.alignment = engine::TextAnchor::MiddleLeft;
    small.shadow = false;
    overlay.bannerLine = &Label(world, "Line", banner, kLeft, {96, -22}, {530, 28}, "", small);
    Picture(world, "Tag", banner, "UI/Hud/pill_gold", kLeft, {12, 0}, {72, 40});
    LabelStyle tag = InkStyle(22, engine::TextAnchor::MiddleCenter, true);
    Label(world, "TagText", banner, kLeft, {12, 0}, {72, 40}, "Ad", tag);
    overlay.banner = &banner;

    GameObject& full = Fill(world, "FullScreenAd", canvas);
    overlay.fullBack = &full.AddComponent<engine::Image>();  // takes every touch while the ad plays
    GameObject& card = Element(world, "Card", full, kCentre, {0, 20}, {820, 420});
    Picture(world, "Shade", card, "UI/panel", kCentre, {0, -8}, {820, 420}, {0, 0, 0, 0.25f});
    Picture(world, "Panel", card, "UI/panel", kCentre, {}, {820, 420});
    LabelStyle title = InkStyle(64, engine::TextAnchor::MiddleCenter, true);
    overlay.fullTitle = &Label(world, "Title", card, kCentre, {0, 60}, {760, 110}, "", title);
    overlay.fullLine = &Label(world, "Line", card, kCentre, {0, -40}, {760, 60}, "", InkStyle(34));
    Picture(world, "Tag", full, "UI/Hud/pill_gold", kTopLeft, {24, -24}, {96, 48});
    Label(world, "TagText", full, kTopLeft, {24, -24}, {96, 48}, "Ad", tag);
    GameObject& pill = Element(world, "Countdown", full, kBottom, {0, 48}, {360, 64});
    Picture(world, "Pill", pill, "UI/Hud/pill", kCentre, {}, {360, 64});
    LabelStyle count;
    count.fontSize = 32;
    count.bold = true;
    overlay.countdown = &Label(world, "Text", pill, kCentre, {}, {340, 56}, "", count);
    overlay.closeButton = &IconButton(world, "Close", full, "UI/round_orange", "UI/Icon/close", kTopRight,
                                      {-60, -60}, 84, [&overlay] { overlay.Close(); }).gameObject();
    overlay.fullScreen = &full;
    full.SetActive(false);
    banner.SetActive(false);
}

// The news strip between the game's name and the start button: a dark band whose text enters at its right end and runs to its left
// end, clipped to the band.
void BuildRollMessages(World& world, GameObject& title) {
    using TarnCore::Promote::RollMessageManager;
    constexpr Vector2 kStrip{720, 46};
    GameObject& strip = Element(world, "RollMessage", title, kTop, {0, -278}, kStrip);
    strip.AddComponent<engine::Image>().color = {0.04f, 0.06f, 0.14f, 0.5f};
    Picture(world, "Megaphone", strip, "UI/Icon/web", kLeft, {6, 0}, {40, 40});
    GameObject& view = Element(world, "View", strip, kLeft, {52, 0}, {kStrip.x - 60, kStrip.y});
    view.AddComponent<engine::RectMask>();
    GameObject& end = Element(world, "End", view, kLeft, {0, 0}, {0, 0});
    GameObject& start = Element(world, "Start", view, kLeft, {kStrip.x - 60, 0}, {0, 0});
    LabelStyle text;
    text.fontSize = 26;
    text.bestFit = false;
    text.alignment = engine::TextAnchor::MiddleLeft;
    auto& manager = world.CreateObject("RollMessageManager").AddComponent<RollMessageManager>();
    manager.messageRoot = &strip;
    manager.messageLabel = &Label(world, "Text", start, kLeft, {}, {10, kStrip.y}, "", text);
    manager.endAnchor = &end;
    strip.SetActive(false);
}

}  // namespace

void BuildAdScreens(World& world, GameObject& title) {
    GameObject& canvas = MakeCanvas(world, "AdsCanvas", kAdsCanvasOrder);
    BuildCustomInterstitial(world, canvas);
    BuildNetworkAds(world, canvas);

    using TarnCore::Promote::PromoteManager;
    GameObject& icon = Element(world, "PromoteIcon", title, kLeft, {40, -40}, {180, 180});
    Picture(world, "Shade", icon, "UI/panel", kCentre, {0, -6}, {200, 200}, {0, 0, 0, 0.25f});
    Picture(world, "Frame", icon, "UI/panel", kCentre, {}, {200, 200});
    auto& promotes = world.CreateObject("PromoteManager").AddComponent<PromoteManager>();
    promotes.iconUI = &icon;
    promotes.iconImage = &PressablePicture(world, icon, "Picture", {160, 160}, [] {
        PromoteManager::Instance().IconPressed();
    });
    icon.SetActive(false);

    BuildRollMessages(world, title);
}
