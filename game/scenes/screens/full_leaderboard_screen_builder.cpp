/*
 * Assembles the full leaderboard as a tree of UI objects and gives the screen component pointers
 * to the pieces it needs. Build lays a dimmed panel on its own canvas, fills two overlapping pages
 * with two columns each, then adds the tabs that swap the pages. Each column comes back as a
 * FullLeaderboardSubUI holding its own labels and list. Rows are made by one function, used for
 * the sample row and also handed to the screen as its itemPrefab. Headings are fixed here, while
 * ranks, names and scores start empty.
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

// Wide enough for two columns: each is 530 wide and centred 279 off the middle, so they span -544
// to -14 and 14 to 544 and leave 36 at either side. A column runs from 70 to 630 below the panel's
// top, 20 short of its bottom edge.
constexpr Vector2 kPanelSize{1160, 650};

// The tabs over the panel's top corners. Each page carries both: its own lit, the other's plain, which
// switches the pages.
void BuildPageTabs(World& world, GameObject& worldPage, GameObject& friendPage) {
    LabelStyle style;
    style.fontSize = 26;
    style.bold = true;
    for (GameObject* page : {&worldPage, &friendPage}) {
        for (const bool isFriendsTab : {false, true}) {
            // Lit when the tab belongs to the page it sits on. On the friends page the friends tab
            // gives true == true and the world tab false == true, so only the first is blue.
            const bool isOn = isFriendsTab == (page == &friendPage);
            GameObject* target = isFriendsTab ? &friendPage : &worldPage;
            GameObject* other = isFriendsTab ? &worldPage : &friendPage;
            // The friends tab stops 100 short of the right edge because the close button takes
            // that corner.
            engine::Button& button = Button(world, isFriendsTab ? "FriendsTab" : "WorldTab", *page,
                                            isOn ? "UI/button_blue" : "UI/button_orange",
                                            isFriendsTab ? kTopRight : kTopLeft, {isFriendsTab ? -100.0f : 24.0f, -8},
                                            {200, 60}, [target, other] {
                                                // The two pointers are captured by value, since they
                                                // are locals of the loop and the press comes after
                                                // it has ended. A plain tab hides the very page it
                                                // sits on; a lit one changes nothing.
                                                target->SetActive(true);
                                                other->SetActive(false);
                                            });
            Label(world, "Text", button.gameObject(), kCentre, {0, 3}, {180, 44}, isFriendsTab ? "FRIENDS" : "WORLD", style,
                  isFriendsTab ? "Leaderboard Friends Tab" : "Leaderboard World Tab");
        }
    }
}

}  // namespace

// Across its 510 units a row gives the rank 14 to 110, the name 116 to 338 and the score 346 to
// 496, so widening one label means moving its neighbour.
GameObject& FullLeaderboardScreenBuilder::MakeRow(World& world, GameObject* parent) {
    GameObject& row = world.CreateObject("FullLeaderboardItem", parent);
    auto& rect = engine::RectTransform::Of(row);
    rect.SetAnchors({0, 1}, {0, 1});
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {kColumnWidth - 20, kRowHeight};
    // The height goes to the list's layout as well as into sizeDelta, and the two have to agree.
    row.AddComponent<engine::LayoutElement>().preferredHeight = kRowHeight;
    auto& item = row.AddComponent<FullLeaderboardItem>();
    Picture(world, "Back", row, "UI/row", kCentre, {}, {kColumnWidth - 20, kRowHeight});
    // Sits between the plain strip and the labels at the strip's full size, so switching it on
    // recolours the row and leaves the text readable.
    engine::Image& mine = Picture(world, "Mine", row, "UI/row_me", kCentre, {}, {kColumnWidth - 20, kRowHeight});
    mine.gameObject().SetActive(false);
    item.myImage = &mine.gameObject();
    item.rankLabel = &Label(world, "Rank", row, kLeft, {14, 0}, {96, 36}, "", InkStyle(22, engine::TextAnchor::MiddleLeft, true));
    item.nameLabel = &Label(world, "Name", row, kLeft, {116, 0}, {222, 36}, "", NameStyle(22));
    item.scoreLabel = &Label(world, "Score", row, kRight, {-14, 0}, {150, 36}, "", InkStyle(22, engine::TextAnchor::MiddleRight, true));
    return row;
}

// From the column's top, the title takes 4 to 48, the player's numbers 56 to 126 and the list 140
// to 532. That leaves kListHeight 28 units to grow before the list passes the column's 560.
FullLeaderboardSubUI& FullLeaderboardScreenBuilder::BuildColumn(World& world, GameObject& panel, const char* name, float x,
                                                                const char* title, const char* titleKey) {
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

FullLeaderboardUI& FullLeaderboardScreenBuilder::Build(World& world, GameObject* title) {
    GameObject& canvas = MakeCanvas(world, "FullLeaderboardCanvas", LeaderboardScreens::kFullBoardSortingOrder);
    // The screen's owner stays active; the screen itself opens and closes.
    auto& screen = canvas.AddComponent<FullLeaderboardUI>();
    GameObject& panel = DimmedPanel(world, canvas, "FullLeaderboardUI",
                                    {.size = kPanelSize, .drop = -14, .ribbon = {480, 100}, .title = {380, 60}},
                                    "LEADERBOARD", "Leaderboard Title");
    // DimmedPanel returns the inner panel. Its parent is what has to be switched, so that the dim
    // and the panel come and go together.
    GameObject& root = *panel.parent();
    screen.rootUI = &root;
    IconButton(world, "Close", panel, "UI/round_orange", "UI/Icon/close", {1, 1}, {18, 18}, 84,
               [] { FullLeaderboardUI::Instance().Hide(); });

    // Two pages of two boards each, the world's and the friends', switched by the tabs above them.
    GameObject& worldPage = Element(world, "WorldBoards", panel, kCentre, {}, kPanelSize);
    GameObject& friendPage = Element(world, "FriendBoards", panel, kCentre, {}, kPanelSize);
    screen.highscoreUI = &BuildColumn(world, worldPage, "Highscore", -(kColumnWidth / 2 + 14), "BEST SCORE", "Leaderboard Best Score");
    screen.totalscoreUI = &BuildColumn(world, worldPage, "Totalscore", kColumnWidth / 2 + 14, "TOTAL SCORE", "Leaderboard Total Score");
    screen.friendHighscoreUI = &BuildColumn(world, friendPage, "FriendHighscore", -(kColumnWidth / 2 + 14), "FRIENDS' BEST",
                                            "Leaderboard Friend Best Score");
    screen.friendTotalscoreUI = &BuildColumn(world, friendPage, "FriendTotalscore", kColumnWidth / 2 + 14, "FRIENDS' TOTAL",
                                             "Leaderboard Friend Total Score");
    // Matches the tabs' starting state: the world page is on, and hiding the friends page also
    // hides the pair of tabs it carries.
    friendPage.SetActive(false);
    BuildPageTabs(world, worldPage, friendPage);

    // Captures nothing, so it stays valid after Build returns; the caller supplies the world and
    // the parent each time.
    screen.itemPrefab = [](World& w, GameObject* parent) -> GameObject& { return MakeRow(w, parent); };
    // A sample row in the first list shows the layout while the scene is built; the first opening takes it out.
    screen.itemTemplate = &MakeRow(world, &screen.highscoreUI->listRoot->gameObject());
    root.SetActive(false);

    // With a null title the screen is still complete and reachable through Instance(); it only
    // lacks this button.
    if (title)
        IconButton(world, "Leaderboard", *title, "UI/round_orange", "UI/Icon/leaderboard", {0, 1}, {214, -18}, 84,
                   [] { FullLeaderboardUI::Instance().Show(); });
    return screen;
}
