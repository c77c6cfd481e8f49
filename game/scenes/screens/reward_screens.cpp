/*
 * Builds the reward interface as plain objects and hands pointers to their parts to two
 * components, RewardManager for the result screen and RewardFullList for the list. Build picks the
 * parent, makes the strips and unlock pop-ups, then the hint, then the list. Both components sit
 * on objects that stay inactive while their fields are filled and are switched on last, so they
 * wake with the pointers in place. The strip, tab and pop-up buttons look their component up
 * through Instance() when pressed, which lets the strips be built before the list they open.
 */
#include "game/scenes/screens/reward_screens.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/leaderboard/result_effect_handler.h"
#include "game/progression/new_item_effect.h"
#include "game/progression/reward_full_list.h"
#include "game/progression/reward_list_item.h"
#include "game/progression/reward_manager.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"
#include "game/ui/result_ui.h"
#include "game/ui/ui_manager.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using namespace ui_widgets;

constexpr Vector2 kStripSize{300, 120};
constexpr Vector2 kBarSize{132, 26};
constexpr Vector2 kListPanel{820, 640};
constexpr float kListWidth = 740;
constexpr float kListHeight = 430;

LabelStyle Caption(int size, bool bold = false) { return InkStyle(size, engine::TextAnchor::MiddleCenter, bold); }

// ---- the result's progress strip under a board

struct Strip {
    // `root` and `noRoot` are alternatives: the strip starts with the progress part shown and the
    // all-unlocked note hidden. The pointers refer to objects in the world, so a Strip can be
    // copied or dropped freely.
    GameObject* root = nullptr;
    GameObject* noRoot = nullptr;
    GameObject* complete = nullptr;
    engine::Image* bar = nullptr;
    engine::Image* goal = nullptr;
    GameObject* listButton = nullptr;
};

// `high` decides two things here, the sprite of the bar and the table the gift button opens; the
// rest of the layout is the same for both strips.
Strip BuildStrip(World& world, GameObject& parent, const char* name, Vector2 anchor, Vector2 position, bool high) {
    Strip strip;
    GameObject& box = Element(world, name, parent, anchor, position, kStripSize);
    Picture(world, "Back", box, "UI/panel", kCentre, {}, kStripSize);

    // The next item, then the caption over its bar, then the button to the list.
    GameObject& root = Fill(world, "Progress", box);
    // Progress and AllUnlocked are siblings inside the box, and the back and the list button hang
    // on the box itself. Switching between the two parts therefore leaves the panel and its button
    // in place.
    strip.root = &root;
    strip.goal = &Picture(world, "Goal", root, "Sprites/ThemeIcon", kLeft, {12, 0}, {64, 64});
    Label(world, "Caption", root, kTopLeft, {86, -16}, {140, 30}, "NEXT REWARD", InkStyle(19, engine::TextAnchor::MiddleLeft, true),
          "Reward Next");
    Picture(world, "BarBack", root, "UI/bar_back", kBottomLeft, {86, 30}, kBarSize);
    strip.bar = &Picture(world, "Bar", root, high ? "UI/bar_fill" : "UI/bar_fill_gold", kBottomLeft, {86, 30}, kBarSize);
    // A filled image is cut to its fillAmount, so the bar starts empty over a back of the same
    // place and size and shows progress once a fraction is written to it.
    strip.bar->type = engine::Image::Type::Filled;
    strip.bar->fillAmount = 0;
    // The glow is 184 by 86 units (132 + 52 wide) against the bar's 132 by 26, so it spills out
    // around it. It starts hidden.
    engine::Image& complete = Picture(world, "Complete", root, "Effect/glow", kBottomLeft, {60, 0}, {kBarSize.x + 52, 86},
                                      {1, 0.95f, 0.6f, 0.9f});
    strip.complete = &complete.gameObject();
    complete.gameObject().SetActive(false);

    GameObject& none = Fill(world, "AllUnlocked", box);
    strip.noRoot = &none;
    Label(world, "Text", none, kLeft, {16, 0}, {200, 80}, "EVERYTHING UNLOCKED!", InkStyle(22, engine::TextAnchor::MiddleLeft, true),
          "Reward All Unlocked");
    none.SetActive(false);

    // `high` is captured by value because the press comes long after this function has returned.
    engine::Button& list = IconButton(world, "RewardList", box, "UI/round_orange", "UI/Icon/gift", kRight, {-8, 0}, 64, [high] {
        if (high)
            RewardFullList::Instance().ShowHighscore();
        else
            RewardFullList::Instance().ShowTotalscore();
    });
    strip.listButton = &list.gameObject();
    return strip;
}

// ---- pop-ups

struct PopupText {
    // The strings are held as bare pointers; the callers below pass literals, which outlive any
    // use. `withDate` adds the release date line and moves the description up to make room for it.
    const char* name;
    const char* title;
    const char* titleKey;
    bool withDate;
};

// Returns the effect component on a pop-up that is still hidden. `onOk` is taken by value, so each
// pop-up owns its own copy of the action.
NewItemEffect& BuildItemPopup(World& world, GameObject& parent, const PopupText& text, std::function<void()> onOk) {
    GameObject& panel = DimmedPanel(world, parent, text.name,
                                    {.size = {580, 500}, .drop = -10, .ribbon = {480, 104}, .title = {400, 60},
                                     .titleSize = 38},
                                    text.title, text.titleKey);
    // DimmedPanel hands back the inner panel. The effect goes on that panel's parent, the object
    // switched off below, so hiding it takes the dim and the panel away together.
    GameObject& root = *panel.parent();
    auto& effect = root.AddComponent<NewItemEffect>();
    Picture(world, "Shine", panel, "Effect/glow", kCentre, {0, 60}, {340, 260}, {1, 0.95f, 0.6f, 0.7f});
    effect.previewImage = &Picture(world, "Preview", panel, "Sprites/GetTheme", kCentre, {0, 60}, {220, 220});
    // The date line sits at 128 and is 40 high, so a description at 140 would run into it; with a
    // date it is raised to 170.
    effect.descriptLabel = &Label(world, "Score", panel, kBottom, {0, text.withDate ? 170.0f : 140.0f}, {520, 44}, "", Caption(28, true));
    // Without a date, releaseDateLabel keeps its default, so code that writes the date has to
    // allow for pop-ups that lack the label.
    if (text.withDate) {
        LabelStyle date = Caption(24);
        date.color = engine::Color::Hex(0xd9541a);
        effect.releaseDateLabel = &Label(world, "ReleaseDate", panel, kBottom, {0, 128}, {520, 40}, "", date);
    }
    engine::Button& ok = Button(world, "OK", panel, "UI/button_green", kBottom, {0, 26}, {240, 88}, std::move(onOk));
    LabelStyle big;
    big.fontSize = 38;
    big.bold = true;
    Label(world, "Text", ok.gameObject(), kCentre, {0, 3}, {200, 56}, "OK", big, "Leaderboard OK");
    root.SetActive(false);
    return effect;
}

// Needs the LeaderboardUI to be built and wired already, since the effect handler is fetched from
// it once, here.
void BuildResultPart(World& world, GameObject& parent) {
    GameObject& host = world.CreateObject("RewardManager");
    host.SetActive(false);
    auto& rewards = host.AddComponent<RewardManager>();
    // The cast gives null when the board's handler is of another type, and with no LeaderboardUI
    // the field keeps its default. Either way the rest of the screen is still built.
    if (TarnCore::Leaderboard::LeaderboardUI::Peek())
        rewards.effectHandler = dynamic_cast<ResultEffectHandler*>(TarnCore::Leaderboard::LeaderboardUI::Instance().effectHandler);

    // The strips mirror each other: 18 units in from the left and right edges and 20 up from the
    // bottom.
    const Strip high = BuildStrip(world, parent, "HighReward", kBottomLeft, {18, 20}, true);
    const Strip total = BuildStrip(world, parent, "TotalReward", kBottomRight, {-18, 20}, false);
    rewards.highRoot = high.root;
    rewards.noHighRoot = high.noRoot;
    rewards.highBar = high.bar;
    rewards.highCompleteEffect = high.complete;
    rewards.highGoalIcon = high.goal;
    rewards.totalRoot = total.root;
    rewards.noTotalRoot = total.noRoot;
    rewards.totalBar = total.bar;
    rewards.totalCompleteEffect = total.complete;
    rewards.totalGoalIcon = total.goal;
    rewards.iconRoot = &Element(world, "Icons", parent, kCentre, {}, {10, 10});

    // One action serves all six pop-ups. It captures nothing, so it can be copied into each of
    // them and does not depend on this function's locals.
    const auto pressed = [] { RewardManager::Instance().RewardButtonPressed(); };
    // Stage and character each get three pop-ups: released, already there, and earned but not yet
    // released. Only the last kind carries a date line.
    rewards.stageReleaseEffect = &BuildItemPopup(world, parent, {"StageRelease", "NEW STAGE!", "Reward New Stage", false}, pressed);
    rewards.stageExistEffect = &BuildItemPopup(world, parent, {"StageExist", "STAGE REACHED", "Reward Stage Exist", false}, pressed);
    rewards.stageNotReleaseEffect =
        &BuildItemPopup(world, parent, {"StageNotRelease", "STAGE EARNED!", "Reward Stage Not Release", true}, pressed);
    rewards.characterReleaseEffect =
        &BuildItemPopup(world, parent, {"CharacterRelease", "NEW CHARACTER!", "Reward New Character", false}, pressed);
    rewards.characterExistEffect =
        &BuildItemPopup(world, parent, {"CharacterExist", "CHARACTER REACHED", "Reward Character Exist", false}, pressed);
    rewards.characterNotReleaseEffect =
        &BuildItemPopup(world, parent, {"CharacterNotRelease", "CHARACTER EARNED!", "Reward Character Not Release", true}, pressed);
    // Must stay last: activating the host earlier would wake RewardManager with some of its fields
    // still unset.
    host.SetActive(true);
}

// ---- the reward list

GameObject& MakeRow(World& world, GameObject* parent) {
    // Makes one complete but empty row. It serves both for the list's template and for the rows
    // made later through itemPrefab, so a change here reaches both.
    GameObject& row = world.CreateObject("RewardListItem", parent);
    auto& rect = engine::RectTransform::Of(row);
    // Both anchors lie on the parent's top left point, so the row does not stretch with the parent
    // and sizeDelta is its real size: 740 - 20 = 720 wide and 96 high.
    rect.SetAnchors({0, 1}, {0, 1});
    rect.pivot = {0.5f, 1};
    const Vector2 size{kListWidth - 20, RewardScreens::kRowHeight};
    rect.sizeDelta = size;
    // The layout reads its height from this element, so it uses the same constant as the rect; if
    // they differed, rows would overlap or leave gaps.
    row.AddComponent<engine::LayoutElement>().preferredHeight = RewardScreens::kRowHeight;
    auto& item = row.AddComponent<RewardListItem>();
    Picture(world, "Back", row, "UI/row", kCentre, {}, size);
    engine::Image& waiting = Picture(world, "NotReleaseBG", row, "UI/row", kCentre, {}, size, engine::Color::Hex(0xf6d9c4));
    // A tinted back of the same size laid over the plain one; the item holds the object so that it
    // can be switched per row.
    item.notReleaseBG = &waiting.gameObject();
    item.iconImage = &Picture(world, "Icon", row, "Sprites/ThemeIcon", kLeft, {14, 0}, {76, 76});
    item.scoreLabel = &Label(world, "Score", row, kTopLeft, {104, -8}, {330, 40}, "", InkStyle(26, engine::TextAnchor::MiddleLeft, true));
    item.descLabel = &Label(world, "Desc", row, kBottomLeft, {104, 12}, {330, 34}, "", InkStyle(22, engine::TextAnchor::MiddleLeft));
    Picture(world, "BarBack", row, "UI/bar_back", kRight, {-108, 0}, {190, 24});
    // Both fills share one spot over a single back, one for each table, so a row should show just
    // one of them at a time.
    item.highProgressBar = &Picture(world, "HighBar", row, "UI/bar_fill", kRight, {-108, 0}, {190, 24});
    item.totalProgressBar = &Picture(world, "TotalBar", row, "UI/bar_fill_gold", kRight, {-108, 0}, {190, 24});
    for (engine::Image* bar : {item.highProgressBar, item.totalProgressBar}) bar->type = engine::Image::Type::Filled;
    // The three badges are stacked on the same spot and all start hidden; the row's state decides
    // which one appears. Capturing by reference is fine because the helper is used only within
    // this function.
    const auto mark = [&](const char* name, const char* back, const char* icon) {
        engine::Image& badge = Picture(world, name, row, back, kRight, {-18, 0}, {72, 72});
        Picture(world, "Icon", badge.gameObject(), icon, kCentre, {0, 2}, {46, 46});
        badge.gameObject().SetActive(false);
        return &badge.gameObject();
    };
    item.unlockedImage = mark("Unlocked", "UI/round_green", "UI/Icon/check");
    item.lockedImage = mark("Locked", "UI/round_blue", "UI/Icon/lock");
    item.notReleaseImage = mark("NotRelease", "UI/round_orange", "UI/Icon/info");
    engine::Button& go = row.AddComponent<engine::Button>();
    // The reference stays valid after this function returns: it names the component itself, which
    // lives on the same row as the button and goes away with it.
    go.onClick.Subscribe([&item] { item.Go(); });
    return row;
}

// A tab: the lit button while its table is shown, the plain one otherwise.
void BuildTab(World& world, GameObject& panel, const char* name, float x, const char* text, const char* key, bool high,
              GameObject*& on, GameObject*& off) {
    LabelStyle style;
    style.fontSize = 30;
    style.bold = true;
    // Makes both looks of the tab at the same place and with the same action. `on` receives the
    // lit button and `off` the plain one; neither is hidden here, so the list has to switch them
    // when it shows a table.
    for (const bool lit : {true, false}) {
        engine::Button& tab = Button(world, std::string(name) + (lit ? "On" : "Off"), panel, lit ? "UI/button_blue" : "UI/button_orange",
                                     kTop, {x, -40}, {280, 76}, [high] {
                                         if (high)
                                             RewardFullList::Instance().ShowHighscore();
                                         else
                                             RewardFullList::Instance().ShowTotalscore();
                                     });
        Label(world, "Text", tab.gameObject(), kCentre, {0, 3}, {240, 50}, text, style, key);
        (lit ? on : off) = &tab.gameObject();
    }
}

// Returns the list on its canvas, still inactive: it wakes (and starts its release check) once wired.
RewardFullList& BuildList(World& world, GameObject* title, GameObject& canvasForPopups) {
    // The list has its own canvas so that its sorting order, 31, puts it over the full board's 30
    // whatever the order of building.
    GameObject& canvas = MakeCanvas(world, "RewardListCanvas", RewardScreens::kListSortingOrder);
    canvas.SetActive(false);
    auto& list = canvas.AddComponent<RewardFullList>();
    GameObject& panel = DimmedPanel(world, canvas, "RewardFullList",
                                    {.size = kListPanel, .drop = -20, .ribbon = {440, 100}, .title = {360, 60}},
                                    "REWARDS", "Reward List Title");
    GameObject& root = *panel.parent();
    list.uiRoot = &root;
    IconButton(world, "Close", panel, "UI/round_orange", "UI/Icon/close", {1, 1}, {18, 18}, 84,
               [] { RewardFullList::Instance().Hide(); });
    // Two tabs 280 wide, centred at -150 and 150, end at -10 and 10, which leaves a gap of 20
    // between them.
    BuildTab(world, panel, "HighTab", -150, "BEST SCORE", "Leaderboard Best Score", true, list.highTabOn, list.highTabOff);
    BuildTab(world, panel, "TotalTab", 150, "TOTAL SCORE", "Leaderboard Total Score", false, list.totalTabOn, list.totalTabOff);
    list.myScoreLabel = &Label(world, "MyScore", panel, kTop, {0, -128}, {600, 40}, "", Caption(28, true));

    engine::RectTransform& rows = ScrollList(world, "List", panel, kTop, {0, -170}, {kListWidth, kListHeight}, 6);
    list.listRoot = &rows;
    // Stands in for a prefab: the list calls it with a world and a parent whenever it wants a
    // fresh row. It captures nothing, so it can be kept after the build.
    list.itemPrefab = [](World& w, GameObject* parent) -> GameObject& { return MakeRow(w, parent); };
    list.itemTemplate = &MakeRow(world, &rows.gameObject());
    // Hides the panel but not the component. Once the canvas is activated the list can wake and
    // work while nothing of it is seen.
    root.SetActive(false);

    // The release pop-ups of the scene start, over the title.
    const auto next = [] { RewardFullList::Instance().NextNewUnlock(); };
    // These two hang on the canvas passed in, not on the list's own, so they do not depend on the
    // list's canvas being active. Their OK button moves on to the next new unlock instead of
    // closing the list.
    list.newReleaseTheme = &BuildItemPopup(world, canvasForPopups, {"NewReleaseTheme", "NEW STAGE!", "Reward New Stage", false}, next);
    list.newReleaseCharacter =
        &BuildItemPopup(world, canvasForPopups, {"NewReleaseCharacter", "NEW CHARACTER!", "Reward New Character", false}, next);

    // A null title skips just this button; the list can still be opened from the strips.
    if (title)
        IconButton(world, "RewardList", *title, "UI/round_orange", "UI/Icon/gift", {0, 1}, {312, -18}, 84,
                   [] { RewardFullList::Instance().ShowHighscore(); });
    return list;
}

}  // namespace

// Order matters: the boards come first, as BuildResultPart reads the LeaderboardUI, and the list
// is activated only after the hint has been handed to it.
void RewardScreens::Build(World& world, GameObject& canvas, UIManager& ui) {
    GameObject* resultRoot = ResultUI::Instance().root;
    // Without a result root the strips, pop-ups and hint go straight onto the HUD canvas.
    GameObject& parent = resultRoot ? *resultRoot : canvas;
    BuildResultPart(world, parent);

    // The hint over the best-score strip's list button.
    GameObject& remind = Element(world, "RewardRemind", parent, kBottomLeft, {150, 146}, {300, 64});
    Picture(world, "Back", remind, "UI/Hud/pill_gold", kCentre, {}, {300, 64});
    Label(world, "Text", remind, kCentre, {0, 2}, {270, 48}, "SEE ALL REWARDS!", Caption(24, true), "Reward List Remind");
    Animate(remind, BobController());
    remind.SetActive(false);

    RewardFullList& list = BuildList(world, ui.titleUI, canvas);
    list.remindUI = &remind;
    // The component sits on the canvas object, so this turns on the whole list canvas and wakes
    // the list, now that remindUI is set too.
    list.gameObject().SetActive(true);
}
