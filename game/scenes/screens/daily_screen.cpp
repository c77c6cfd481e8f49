/*
 * Lays out the daily board once and hands its live parts to DailyUI, which sits on the canvas and
 * not on the dimmed root, so hiding the root leaves the component's own object active. Labels
 * whose text changes start empty, and the buttons look DailyUI up through Instance() at the moment
 * of the press. The result line is built separately, shares no objects with the screen and goes to
 * DailyManager instead.
 */
#include "game/scenes/screens/daily_screen.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/leaderboard/daily_manager.h"
#include "game/leaderboard/daily_ui.h"
#include "game/scenes/screens/dialog_widgets.h"
#include "game/scenes/screens/full_leaderboard_screen_builder.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using TarnCore::Leaderboard::DailyManager;
using TarnCore::Leaderboard::DailyUI;
using namespace ui_widgets;

constexpr Vector2 kPanelSize{1080, 650};
// Measured from the panel's centre: a 24 margin, the board column, a 24 gap, the side column, a 24
// margin. The side column takes whatever is left, 1008 minus kColumnWidth; a 600 column, for
// example, would put kSideX at 108 and leave 408. Widening the board therefore narrows the date,
// rules and ghost labels.
constexpr float kColumnX = -kPanelSize.x / 2 + 24 + FullLeaderboardScreenBuilder::kColumnWidth / 2;
constexpr float kSideX = kColumnX + FullLeaderboardScreenBuilder::kColumnWidth / 2 + 24;  // the side column's left edge
constexpr float kSideWidth = kPanelSize.x / 2 - 24 - kSideX;

}  // namespace

void DailyScreen::Build(World& world, GameObject* title) {
    GameObject& canvas = MakeCanvas(world, "DailyCanvas", kSortingOrder);
    auto& screen = canvas.AddComponent<DailyUI>();
    GameObject& panel = DimmedPanel(world, canvas, "DailyUI",
                                    {.size = kPanelSize, .drop = -14, .ribbon = {480, 100}, .title = {380, 60}},
                                    "DAILY RUN", "Daily Title");
    // The panel's parent is the dimmed root; switching that one off hides the dimming and the
    // panel together.
    GameObject& root = *panel.parent();
    screen.rootUI = &root;
    IconButton(world, "Close", panel, "UI/round_orange", "UI/Icon/close", {1, 1}, {18, 18}, 84,
               [] { DailyUI::Instance().Hide(); });

    screen.board = &FullLeaderboardScreenBuilder::BuildColumn(world, panel, "Board", kColumnX, "TODAY'S BEST", "Daily Board Title");

    // The day, its countdown and its ghost, over the play button.
    GameObject& side = Element(world, "Day", panel, kTop, {kSideX + kSideWidth / 2, -70}, {kSideWidth, 560});
    Picture(world, "Icon", side, "UI/Icon/daily", kTop, {0, -6}, {96, 96});
    screen.dayLabel = &Label(world, "Date", side, kTop, {0, -112}, {kSideWidth, 50}, "", InkStyle(36, engine::TextAnchor::MiddleCenter, true));
    screen.timeLeftLabel = &Label(world, "TimeLeft", side, kTop, {0, -170}, {kSideWidth, 40}, "", InkStyle(26));
    screen.ghostLabel = &Label(world, "Ghost", side, kTop, {0, -226}, {kSideWidth, 60}, "", InkStyle(24));
    Label(world, "Rules", side, kTop, {0, -300}, {kSideWidth, 80}, "Everyone runs the same stage today. Beat the ghost!",
          InkStyle(20), "Daily Rules");
    engine::Button& play = TextButton(world, side, "PlayButton", "UI/button_green", kBottom, {0, 10}, 300, "PLAY",
                                      "Daily Play", [] { DailyUI::Instance().Play(); }, "UI/Icon/play");
    screen.playButton = &play.gameObject();
    // Starts hidden on its own, so showing the root does not bring it up; it has to be activated
    // through screen.playButton.
    play.gameObject().SetActive(false);
    root.SetActive(false);

    // Without a title the screen is still built, but this code gives it no opener.
    if (title) {
        engine::Button& button = IconButton(world, "Daily", *title, "UI/round_orange", "UI/Icon/daily", kTopRight,
                                            {kTitleButtonX, -18}, 84, [] { DailyUI::Instance().Show(); });
        LabelStyle caption;
        caption.fontSize = 18;
        caption.bold = true;
        Label(world, "Text", button.gameObject(), kBottom, {0, -24}, {110, 24}, "DAILY", caption, "Daily Button");
    }
}

void DailyScreen::BuildResultLine(World& world, GameObject& resultPanel) {
    engine::Text& line = Label(world, "DailyRank", resultPanel, kCentre, {0, -66}, {540, 26}, "",
                               InkStyle(22, engine::TextAnchor::MiddleCenter, true));
    line.gameObject().SetActive(false);
    // The label starts inactive, so whoever fills it must also activate its object.
    DailyManager::Instance().resultLabel = &line;
}
