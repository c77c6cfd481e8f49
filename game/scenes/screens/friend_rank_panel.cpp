/*
 * Creates the widgets for a friend ranking strip and four pass notices, and stores pointers to
 * them in the FriendUI it is given; what they show later is up to that object. The strip and the
 * notices share one row builder, which scales its contents from the row's width and height. Button
 * presses go to FriendUI::Instance() and not to the reference passed in, so both must be the same
 * object. The notices and the cover's lit effects are built switched off, ready to be shown later.
 */
#include "game/scenes/screens/friend_rank_panel.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/friends/friend_rank_item.h"
#include "game/friends/friend_ui.h"
#include "game/scenes/screens/ui_widgets.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using TarnCore::Friend::FriendRankItem;
using TarnCore::Friend::FriendUI;
using namespace ui_widgets;

// The strip over the result panel (the banner takes the bottom of the screen while the result shows): the
// title and the board switch on the left, the column of three rows in view on the right.
constexpr Vector2 kStripSize{600, 110};
constexpr float kStripTop = -4;
constexpr float kSideWidth = 150;
// Comes to 434 by 94: the strip's 600 less the 150 side column and 16 of margin. Rows are 20
// narrower, 414.
constexpr Vector2 kViewSize{kStripSize.x - kSideWidth - 16, 94};
constexpr float kRowWidth = kViewSize.x - 20;
// Three rows take 75 of the 94 in view, which leaves 19 for the gaps and margins.
constexpr float kRowHeight = 25;
// A notice: a panel with a title, up to three friends' rows, the player's row and the OK button.
constexpr Vector2 kNoticeSize{560, 420};
constexpr int kNoticeRows = 3;
constexpr float kNoticeRowHeight = 52;
constexpr int kStars = 3;

// Keeps only the member function and looks the instance up at each press, so the button holds no
// pointer to a FriendUI.
std::function<void()> Call(void (FriendUI::*action)()) {
    return [action] { (FriendUI::Instance().*action)(); };
}

// A row: rank, avatar, name and score, on a light strip (the player's strip in gold).
FriendRankItem& MakeRow(World& world, GameObject& parent, float width, float height, bool isMe, const char* name = "FriendRankItem") {
    GameObject& row = world.CreateObject(name, &parent);
    auto& rect = engine::RectTransform::Of(row);
    // Anchored at the parent's top left with the pivot at its own top centre, to be placed by the
    // scroll column. BuildNotice, which places its rows by hand, changes the anchors afterwards.
    rect.SetAnchors({0, 1}, {0, 1});
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {width, height};
    // The same height is given twice: sizeDelta sizes the row itself, preferredHeight is what a
    // layout reads.
    row.AddComponent<engine::LayoutElement>().preferredHeight = height;
    auto& item = row.AddComponent<FriendRankItem>();
    Picture(world, "Back", row, isMe ? "UI/row_me" : "UI/row", kCentre, {}, {width, height});
    // Text scales with the row: a strip row of 25 gets a 15.5 high box and font size 12 (12.5 cut
    // down), a notice row of 46 gets 28.5 and 23.
    const float text = height * 0.62f;
    const int size = static_cast<int>(height * 0.5f);
    // Columns are shares of the width, with the avatar's room taken from the height. At 414 by 25
    // the name starts at 74.5 + 25 = 99.5 and ends near 281.7, just where the right-aligned score
    // box begins (414 - 8 - 124.2 = 281.8). Changing one share means checking its neighbours.
    item.rankLabel = &Label(world, "Rank", row, kLeft, {8, 0}, {width * 0.17f, text}, "", InkStyle(size, engine::TextAnchor::MiddleLeft, true));
    item.headImage = &Picture(world, "Avatar", row, "UI/Avatar/0", kLeft, {width * 0.18f, 0}, {height - 6, height - 6});
    item.nameLabel = &Label(world, "Name", row, kLeft, {width * 0.18f + height, 0}, {width * 0.44f, text}, "", NameStyle(size, isMe));
    item.scoreLabel = &Label(world, "Score", row, kRight, {-8, 0}, {width * 0.3f, text}, "", InkStyle(size, engine::TextAnchor::MiddleRight, true));
    return item;
}

// The cover over the column: at rest it stands; "action" 1 lifts it away and it stays gone.
std::shared_ptr<const engine::AnimatorController> CoverController() {
    // Built on the first call and shared by later ones; it is const because an edit would reach
    // each animator that uses it.
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        engine::AnimationClip closed;
        closed.duration = 0;
        closed.scale = {{0, {1, 1, 1}}};
        engine::AnimationClip open;
        open.duration = 0.6f;
        // The cover first dips by 8 and swells by 4% up to 0.15, then rises to 120 and shrinks to
        // a hundredth by 0.6. These are offsets, so the cover's own position still counts.
        open.positionOffset = {{0, {0, 0, 0}}, {0.15f, {0, -8, 0}}, {0.6f, {0, 120, 0}}};
        open.scale = {{0, {1, 1, 1}}, {0.15f, {1.04f, 1.04f, 1}}, {0.6f, {0.01f, 0.01f, 1}}};
        engine::AnimationClip gone;
        gone.duration = 0;
        // Repeats the last scale of Open; with another value the cover would change size when the
        // state switches.
        gone.scale = {{0, {0.01f, 0.01f, 1}}};
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddParameter("action");
        c->AddState("Closed", closed);
        c->AddState("Open", open);
        c->AddState("Gone", gone);
        c->AddTransition("Closed", "Open", "action", 1);
        // Follows when Open has played out, with no parameter involved. No transition leads back
        // to Closed.
        c->AddExitTransition("Open", "Gone");
        return std::shared_ptr<const engine::AnimatorController>(c);
    }();
    return controller;
}

// Lays down the backing, the side column, the ranking and last the cover, which has to lie over
// the rest. Each part that changes at run time is handed to ui on the way.
void BuildStrip(World& world, GameObject& parent, FriendUI& ui) {
    GameObject& strip = Element(world, "FriendRanking", parent, kTop, {0, kStripTop}, kStripSize);
    Picture(world, "Back", strip, "UI/panel", kCentre, {}, kStripSize);

    // The title and the switch: the button names the board it switches to.
    GameObject& side = Element(world, "Side", strip, kLeft, {8, 0}, {kSideWidth, kStripSize.y - 12});
    Picture(world, "Icon", side, "UI/Icon/friends", kTopLeft, {4, 0}, {40, 40});
    Label(world, "Title", side, kTopLeft, {46, -4}, {kSideWidth - 46, 32}, "FRIENDS", InkStyle(22, engine::TextAnchor::MiddleLeft, true),
          "Friend Rank Title");
    LabelStyle small;
    small.fontSize = 20;
    small.bold = true;
    // This button and the next share one place and size, so they are alternatives; the pointers
    // stored below let FriendUI swap them.
    engine::Button& high = Button(world, "ShowBest", side, "UI/button_blue", {0.5f, 0}, {0, 4}, {132, 44}, Call(&FriendUI::HighRankPressed));
    Label(world, "Text", high.gameObject(), kCentre, {0, 2}, {120, 30}, "BEST", small, "Friend Rank Show Best");
    engine::Button& total = Button(world, "ShowTotal", side, "UI/button_orange", {0.5f, 0}, {0, 4}, {132, 44}, Call(&FriendUI::TotalRankPressed));
    Label(world, "Text", total.gameObject(), kCentre, {0, 2}, {120, 30}, "TOTAL", small, "Friend Rank Show Total");
    ui.rankHighButton = &high.gameObject();
    ui.rankTotalButton = &total.gameObject();

    // The column, its fixed first and last rows, and the player's row.
    engine::RectTransform& column = ScrollList(world, "Ranking", strip, kRight, {-8, 0}, kViewSize, 2);
    ui.rankRoot = &column;
    // ScrollList returns the moving column, so the scroll area is its parent, which must exist as
    // it is dereferenced here.
    ui.rankScrollRect = &engine::RectTransform::Of(*column.gameObject().parent());
    // The fixed rows have no FriendRankItem, only a text with its translation key, but use the
    // size and anchors of the ranking rows so that they line up in the column.
    const auto fixedRow = [&](const char* name, const char* text, const char* key) {
        GameObject& row = world.CreateObject(name, &column.gameObject());
        auto& rect = engine::RectTransform::Of(row);
        rect.SetAnchors({0, 1}, {0, 1});
        rect.pivot = {0.5f, 1};
        rect.sizeDelta = {kRowWidth, kRowHeight};
        row.AddComponent<engine::LayoutElement>().preferredHeight = kRowHeight;
        Label(world, "Text", row, kCentre, {}, {kRowWidth, kRowHeight - 6}, text, InkStyle(18), key);
        return &row;
    };
    ui.rankTop = fixedRow("Top", "- TOP -", "Friend Rank Top");
    // The player's row is made once and kept, while friends' rows come from rankFriendPrefab
    // below, whose parent must not be null.
    ui.rankMe = &MakeRow(world, column.gameObject(), kRowWidth, kRowHeight, true, "Me");
    ui.rankBottom = fixedRow("Bottom", "Add friends and race their scores!", "Friend Rank Invite");
    ui.rankFriendPrefab = [](World& w, GameObject* parent) -> GameObject& {
        return MakeRow(w, *parent, kRowWidth, kRowHeight, false).gameObject();
    };

    // The cover: a plate with the stars the opening effect lights one by one, and its glow.
    // A little larger than the strip: the dark panel's rounded edge covers the column's corners.
    const Vector2 coverSize{kStripSize.x + 6, kStripSize.y + 12};
    GameObject& cover = Element(world, "Cover", strip, kCentre, {0, -3}, coverSize);
    Picture(world, "Back", cover, "UI/panel_dark", kCentre, {}, coverSize);
    // The animator sits on the cover itself, so the plate, title, stars and glow move and shrink
    // as one.
    ui.coverAnime = &cover.AddComponent<engine::Animator>(CoverController());
    LabelStyle plate;
    plate.fontSize = 34;
    plate.bold = true;
    Label(world, "Title", cover, kCentre, {0, 20}, {420, 44}, "FRIEND RANKING", plate, "Friend Rank Cover");
    // Gives x of -70, 0 and 70. The faint slot (alpha 0.25) stays visible, and the slightly larger
    // star on top of it starts off; coverStarEffect holds the stars from left to right.
    for (int i = 0; i < kStars; ++i) {
        const float x = (static_cast<float>(i) - 1) * 70;
        Picture(world, "StarSlot", cover, "Effect/star", kCentre, {x, -26}, {40, 40}, {1, 1, 1, 0.25f});
        engine::Image& star = Picture(world, "Star", cover, "Effect/star", kCentre, {x, -26}, {46, 46});
        star.gameObject().SetActive(false);
        ui.coverStarEffect.push_back(&star.gameObject());
    }
    engine::Image& glow = Picture(world, "Glow", cover, "Effect/glow", kCentre, {0, -26}, {300, 100}, {1, 0.9f, 0.5f, 0.8f});
    glow.gameObject().SetActive(false);
    ui.coverEffect = &glow.gameObject();
    ui.particleSE = &LoopSound(world, cover, "Sounds/se_particle");
}

// Builds one hidden notice and fills the given NoticePanel with its rows and root. Friend rows are
// appended, so each NoticePanel should be passed here only once.
void BuildNotice(World& world, GameObject& parent, const char* name, const char* title, const char* key,
                 const char* badge, FriendUI::NoticePanel& notice) {
    GameObject& root = Fill(world, name, parent);
    root.AddComponent<engine::Image>().color = palette::kDim;  // takes the touches meant for what lies under it
    GameObject& panel = Element(world, "Panel", root, kCentre, {}, kNoticeSize);
    Animate(panel, PopController());
    Picture(world, "Back", panel, "UI/panel", kCentre, {}, kNoticeSize);
    Picture(world, "Badge", panel, badge, kTop, {0, 50}, {100, 100});
    Label(world, "Title", panel, kTop, {0, -56}, {kNoticeSize.x - 40, 50}, title, InkStyle(30, engine::TextAnchor::MiddleCenter, true), key);
    // The block is 52 * 4 + 24 = 232 high. The friends' places take 156, and the player's row
    // starts 16 lower at 172 and ends at 218.
    GameObject& rows = Element(world, "Rows", panel, kTop, {0, -96}, {kNoticeSize.x - 40, kNoticeRowHeight * (kNoticeRows + 1) + 24});
    const float width = kNoticeSize.x - 60;
    for (int i = 0; i < kNoticeRows; ++i) {
        FriendRankItem& row = MakeRow(world, rows, width, kNoticeRowHeight - 6, false);
        // No layout places these rows, so they are anchored to the block's top centre, matching
        // the pivot, and set at y 0, -52 and -104. Being 46 high, they leave gaps of 6.
        engine::RectTransform::Of(row.gameObject()).SetAnchors({0.5f, 1}, {0.5f, 1});
        engine::RectTransform::Of(row.gameObject()).anchoredPosition = {0, -kNoticeRowHeight * static_cast<float>(i)};
        // Rows start off, so a notice with fewer than three friends need not show blank ones.
        row.gameObject().SetActive(false);
        notice.friendItems.push_back(&row);
    }
    FriendRankItem& me = MakeRow(world, rows, width, kNoticeRowHeight - 6, true, "Me");
    engine::RectTransform::Of(me.gameObject()).SetAnchors({0.5f, 1}, {0.5f, 1});
    engine::RectTransform::Of(me.gameObject()).anchoredPosition = {0, -kNoticeRowHeight * kNoticeRows - 16};
    notice.myItem = &me;
    // All four notices share this action and it passes no argument, so FriendUI itself has to know
    // which notice is open.
    engine::Button& ok = Button(world, "OK", panel, "UI/button_green", {0.5f, 0}, {0, 22}, {220, 76}, Call(&FriendUI::BreakEffectComplete));
    LabelStyle big;
    big.fontSize = 36;
    big.bold = true;
    Label(world, "Text", ok.gameObject(), kCentre, {0, 3}, {200, 56}, "OK", big, "Leaderboard OK");
    notice.root = &root;
    root.SetActive(false);
}

}  // namespace

void FriendRankPanel::Build(World& world, GameObject& stripLayer, GameObject& resultRoot, FriendUI& ui) {
    BuildStrip(world, stripLayer, ui);
    // In these fields "up" refers to the friends: goUpUI is the notice that they passed the
    // player, hence the badge pointing down. goDownUI is the reverse, and the two total notices
    // follow the same pattern.
    BuildNotice(world, resultRoot, "FriendsPassedYourBest", "Friends passed your best score!", "Friend Notice Up Best",
                "UI/Rank/down", ui.goUpUI);
    BuildNotice(world, resultRoot, "YouPassedFriendsBest", "You passed your friends' best scores!", "Friend Notice Down Best",
                "UI/Rank/up", ui.goDownUI);
    BuildNotice(world, resultRoot, "FriendsPassedYourTotal", "Friends passed your total score!", "Friend Notice Up Total",
                "UI/Rank/down", ui.goUpTotalUI);
    BuildNotice(world, resultRoot, "YouPassedFriendsTotal", "You passed your friends' total scores!", "Friend Notice Down Total",
                "UI/Rank/up", ui.goDownTotalUI);
}
