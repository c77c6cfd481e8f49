/*
 * Assembles the full leaderboard as a tree of objects and hands the useful ones to the components
 * that run it. BuildColumn makes one board and fills its FullLeaderboardSubUI, MakeRow makes one
 * row and fills its FullLeaderboardItem, and Build joins both into a FullLeaderboardUI. Rows and
 * columns take their sizes from kColumnWidth and kRowHeight, so a change there moves the strips
 * with them. The first column must exist before the sample row, which hangs in its list, and the
 * root is switched off after the whole tree is built.
 */
#include "game/scenes/screens/full_leaderboard_screen_builder.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/leaderboard/full_leaderboard_item.h"
#include "game/leaderboard/full_leaderboard_sub_ui.h"
#include "game/leaderboard/full_leaderboard_ui.h"
#include "game/scenes/screens/leaderboard_screens.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using namespace ui_widgets;

// The 530 wide columns sit 279 either side of the centre, so together they run from -544 to 544
// and leave 36 of the panel free at each edge.
constexpr Vector2 kPanelSize{1160, 650};
constexpr float kColumnWidth = 530;
// Room for a little over eight rows of 46. The list starts 140 down a column of 560, so it ends at
// 532.
constexpr float kListHeight = 392;


// One row of a list: rank, name and score on a light strip; the player's own strip under it.
GameObject& MakeRow(World& world, GameObject* parent) {
    GameObject& row = world.CreateObject("FullLeaderboardItem", parent);
    auto& rect = engine::RectTransform::Of(row);
    rect.SetAnchors({0, 1}, {0, 1});
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {kColumnWidth - 20, FullLeaderboardScreenBuilder::kRowHeight};
    // Kept equal to the height in sizeDelta, so a layout that reads the preferred height gives the
    // row the space its strips fill.
    row.AddComponent<engine::LayoutElement>().preferredHeight = FullLeaderboardScreenBuilder::kRowHeight;
    auto& item = row.AddComponent<FullLeaderboardItem>();
    Picture(world, "Back", row, "UI/row", kCentre, {}, {kColumnWidth - 20, FullLeaderboardScreenBuilder::kRowHeight});
    engine::Image& mine = Picture(world, "Mine", row, "UI/row_me", kCentre, {}, {kColumnWidth - 20, FullLeaderboardScreenBuilder::kRowHeight});
    // Off by default: a row counts as somebody else's until its myImage is switched on.
    mine.gameObject().SetActive(false);
    item.myImage = &mine.gameObject();
    // Across the 510 of the row: rank 14 to 110, name 116 to 338, score 346 to 496. Widening one
    // label means moving its neighbour.
    item.rankLabel = &Label(world, "Rank", row, kLeft, {14, 0}, {96, 36}, "", InkStyle(22, engine::TextAnchor::MiddleLeft, true));
    item.nameLabel = &Label(world, "Name", row, kLeft, {116, 0}, {222, 36}, "", NameStyle(22));
    item.scoreLabel = &Label(world, "Score", row, kRight, {-14, 0}, {150, 36}, "", InkStyle(22, engine::TextAnchor::MiddleRight, true));
    return row;
}

FullLeaderboardSubUI& BuildColumn(World& world, GameObject& panel, const char* name, float x, const char* title,
                                  const char* titleKey) {
    GameObject& column = Element(world, name, panel, kTop, {x, -70}, {kColumnWidth, 560});
    auto& sub = column.AddComponent<FullLeaderboardSubUI>();
    LabelStyle heading = InkStyle(30, engine::TextAnchor::MiddleCenter, true);
    Label(world, "Title", column, kTop, {0, -4}, {kColumnWidth, 44}, title, heading, titleKey);

    // The player's own numbers.
    GameObject& own = Element(world, "Own", column, kTop, {0, -56}, {kColumnWidth - 10, 70});
    Picture(world, "Back", own, "UI/row_me", kCentre, {}, {kColumnWidth - 10, 70});
    Label(world, "Caption", own, kLeft, {16, 0}, {150, 36}, "YOUR RANK", InkStyle(20, engine::TextAnchor::MiddleLeft), "Leaderboard Your Rank");
    sub.rankLabel = &Label(world, "Rank", own, kLeft, {170, 0}, {124, 48}, "", InkStyle(32, engine::TextAnchor::MiddleLeft, true));
    sub.scoreLabel = &Label(world, "Score", own, kRight, {-16, 0}, {200, 48}, "", InkStyle(32, engine::TextAnchor::MiddleRight, true));

    // The scrolling list.
    sub.listRoot = &ScrollList(world, "List", column, kTop, {0, -140}, {kColumnWidth, kListHeight}, 4);
    return sub;
}

}  // namespace

FullLeaderboardUI& FullLeaderboardScreenBuilder::Build(World& world, GameObject* title) {
    GameObject& canvas = MakeCanvas(world, "FullLeaderboardCanvas", LeaderboardScreens::kFullBoardSortingOrder);
    // The screen's owner stays active; the screen itself opens and closes.
    auto& screen = canvas.AddComponent<FullLeaderboardUI>();
    GameObject& root = Fill(world, "FullLeaderboardUI", canvas);
    root.AddComponent<engine::Image>().color = palette::kDim;
    screen.rootUI = &root;

    GameObject& panel = Element(world, "Panel", root, kCentre, {0, -14}, kPanelSize);
    Animate(panel, PopController());
    Picture(world, "Back", panel, "UI/panel", kCentre, {}, kPanelSize);
    // The ribbon stands 46 above the panel's edge and hangs 54 below it, which keeps it clear of
    // the columns that start at 70.
    engine::Image& ribbon = Picture(world, "Ribbon", panel, "UI/ribbon", kTop, {0, 46}, {480, 100});
    LabelStyle heading;
    heading.fontSize = 40;
    heading.bold = true;
    Label(world, "Title", ribbon.gameObject(), kCentre, {0, 8}, {380, 60}, "LEADERBOARD", heading, "Leaderboard Title");
    IconButton(world, "Close", panel, "UI/round_orange", "UI/Icon/close", {1, 1}, {18, 18}, 84,
               [] { FullLeaderboardUI::Instance().Hide(); });

    screen.highscoreUI = &BuildColumn(world, panel, "Highscore", -(kColumnWidth / 2 + 14), "BEST SCORE", "Leaderboard Best Score");
    screen.totalscoreUI = &BuildColumn(world, panel, "Totalscore", kColumnWidth / 2 + 14, "TOTAL SCORE", "Leaderboard Total Score");

    // Captures nothing and gets the world as an argument, so it can be called long after Build has
    // returned.
    screen.itemPrefab = [](World& w, GameObject* parent) -> GameObject& { return MakeRow(w, parent); };
    // A sample row in the first list shows the layout while the scene is built; the first opening takes it out.
    screen.itemTemplate = &MakeRow(world, &screen.highscoreUI->listRoot->gameObject());
    root.SetActive(false);

    // Without a title the board is still built and can be opened through Instance(); only the
    // button is left out.
    if (title)
        IconButton(world, "Leaderboard", *title, "UI/round_orange", "UI/Icon/leaderboard", {0, 1}, {214, -18}, 84,
                   [] { FullLeaderboardUI::Instance().Show(); });
    return screen;
}
