/*
 * Sets up the managers first, then a canvas with a backdrop, the logo and a version label, and
 * adds the component that plays the scene last. The logo is created with alpha 0, so it stays
 * invisible until LogoScene, which is handed its address, fades it in.
 */
#include "game/scenes/logo_scene_content.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/localisation/localization_manager.h"
#include "game/scenes/logo_scene.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"
#include "game/ui/att.h"
#include "game/ui/iphone_tester.h"
#include "game/ui/version_label.h"

void BuildLogoScene(engine::World& world) {
    using namespace ui_widgets;
    world.CreateObject("LocalizationManager").AddComponent<LocalizationManager>();
    world.CreateObject("IphoneTester").AddComponent<IphoneTester>();
    // The game scene creates an AdsManager as well; if this one still lives by then, it takes the
    // place of the new one.
    world.CreateObject("AdsManager").AddComponent<TarnCore::Advertisement::AdsManager>();
    world.CreateObject("ATT").AddComponent<ATT>();

    engine::GameObject& canvas = MakeCanvas(world, "LogoCanvas", 0);
    Fill(world, "Back", canvas).AddComponent<engine::Image>().color = palette::kPanel;
    engine::Image& logo = Picture(world, "Logo", canvas, "UI/logo", {0.5f, 0.5f}, {0, 10}, {320, 320}, {1, 1, 1, 0});
    LabelStyle tiny;
    tiny.fontSize = 16;
    tiny.shadow = false;
    tiny.bestFit = false;
    tiny.color = {palette::kInk.r, palette::kInk.g, palette::kInk.b, 0.6f};
    tiny.alignment = engine::TextAnchor::LowerRight;
    Label(world, "Version", canvas, {1, 0}, {-16, 8}, {240, 24}, "", tiny).gameObject().AddComponent<VersionLabel>();

    canvas.AddComponent<LogoScene>().logo = &logo;
}
