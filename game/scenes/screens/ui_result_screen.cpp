// The result panel (score and distance of the run, and the button to the next run) and the statistics panel
// (the lifetime record, opened from the title).
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scenes/screens/daily_screen.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"
#include "game/ui/delay_button.h"
#include "game/ui/result_ui.h"
#include "game/ui/stat_ui.h"
#include "game/ui/ui_manager.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using namespace ui_widgets;

}  // namespace

// Fills in the ResultUI's labels and the UIManager's next button while the UIManager's object is
// still inactive. It has to run before the friend ranking layer, the boards and the reward strips,
// which are built onto this result screen.
void BuildResultScreen(World& world, GameObject& canvas, UIManager& ui) {
    GameObject& panel = DimmedPanel(world, canvas, "ResultUI", {600, 430}, "RESULT", "Result");
    // The parent holds the dimming as well as the panel, so switching it hides the whole popup.
    GameObject& root = *panel.parent();
    // On the canvas, which stays active, so that the panel's owner is found while the panel is hidden.
    auto& result = canvas.AddComponent<ResultUI>();
    result.root = &root;

    const LabelStyle caption = InkStyle(26);
    Label(world, "ScoreCaption", panel, {0.5f, 1}, {0, -74}, {400, 34}, "SCORE", caption, "Score");
    const LabelStyle score = InkStyle(80, engine::TextAnchor::MiddleCenter, true);
    result.scoreLabel = &Label(world, "Score", panel, {0.5f, 1}, {0, -106}, {520, 96}, "0", score);

    // The distance: the flag, then the kilometres.
    GameObject& row = Element(world, "DistanceRow", panel, kCentre, {0, -24}, {300, 56});
    Picture(world, "Icon", row, "UI/Hud/distance", kLeft, {0, 0}, {54, 54});
    const LabelStyle distance = InkStyle(40, engine::TextAnchor::MiddleLeft);
    // The icon takes 54 units and the text starts at 64. With its width of 236 it ends exactly at
    // the row's 300.
    result.distLabel = &Label(world, "Distance", row, kLeft, {64, 0}, {236, 56}, "0.00 km", distance);

    // The button gets an empty handler of its own, because the move to the next run hangs on the
    // DelayButton's onClick below. A handler passed here as well would be a second path for the
    // same click.
    engine::Button& next = Button(world, "NextButton", panel, "UI/button_green", {0.5f, 0}, {0, 34}, {330, 104}, {});
    auto& delay = next.gameObject().AddComponent<DelayButton>();
    delay.delay = 0.2f;
    delay.onClick.Subscribe([] { UIManager::Instance().ResultEnd(); });
    Picture(world, "Icon", next.gameObject(), "UI/Icon/retry", {0, 0.5f}, {28, 4}, {60, 60});
    LabelStyle big;
    big.fontSize = 42;
    big.bold = true;
    Label(world, "Text", next.gameObject(), {0, 0.5f}, {98, 4}, {210, 64}, "AGAIN", big, "Play Again");
    ui.resultNextButton = &next.gameObject();
    DailyScreen::BuildResultLine(world, panel);

    root.SetActive(false);
}

void BuildStatPanel(World& world, GameObject& canvas) {
    GameObject& panel = DimmedPanel(world, canvas, "StatUI", {700, 520}, "RECORDS", "Records");
    GameObject& root = *panel.parent();
    // On the canvas for the same reason as ResultUI: the Close button calls StatUI::Instance(),
    // and the owner must not be switched off along with its panel.
    auto& stats = canvas.AddComponent<StatUI>();
    stats.root = &root;

    const LabelStyle name = InkStyle(26, engine::TextAnchor::MiddleLeft);
    // Copied from the caption style, so a change to the size there reaches the values too. The
    // player's name copies this one in turn and sets its own size and alignment.
    LabelStyle value = name;
    value.bold = true;
    value.alignment = engine::TextAnchor::MiddleRight;

    LabelStyle player = value;
    player.fontSize = 30;
    player.alignment = engine::TextAnchor::MiddleCenter;
    stats.nameLabel = &Label(world, "Name", panel, kCentre, {0, 172}, {520, 44}, "", player);

    // Two columns of rows: a caption on the left, its value on the right.
    struct Row {
        // The key does double duty: it names the row's object and is passed to the caption's Label
        // as its text key.
        const char* caption;
        const char* key;
        // Points at the StatUI's own label field, so the loop can store each new value label
        // straight into it.
        engine::Text** label;
    };
    // The order is the reading order across the panel: even entries go to the left column and odd
    // ones to the right, so each score sits beside its rank.
    const Row rows[] = {
        {"Best score", "Best Score", &stats.highLabel},   {"Best rank", "Best Rank", &stats.highRankLabel},
        {"Total score", "Total Score", &stats.totalLabel}, {"Total rank", "Total Rank", &stats.totalRankLabel},
        {"Runs", "Play Count", &stats.playCountLabel},     {"Distance", "Distance", &stats.distLabel},
        {"Fish", "Fish", &stats.fishLabel},                {"Big fish", "Big Fish", &stats.bigFishLabel},
        {"Snow", "Snow", &stats.snowLabel},                {"Ice creams", "Bonus Items", &stats.bonusLabel},
    };
    // The bound must equal the number of entries in rows, so change both together.
    for (int i = 0; i < 10; ++i) {
        const float x = i % 2 == 0 ? -168.0f : 168.0f;
        const float y = 150.0f - (i / 2) * 58.0f;
        GameObject& row = Element(world, rows[i].key, panel, kCentre, {x, y - 30}, {312, 50});
        Picture(world, "Back", row, "UI/row", kCentre, {}, {312, 50});
        Label(world, "Caption", row, kLeft, {16, 0}, {170, 40}, rows[i].caption, name, rows[i].key);
        *rows[i].label = &Label(world, "Value", row, kRight, {-16, 0}, {130, 40}, "0", value);
    }

    engine::Button& close = Button(world, "Close", panel, "UI/button_blue", {0.5f, 0}, {0, 26}, {260, 88},
                                   [] { StatUI::Instance().Hide(); });
    Picture(world, "Icon", close.gameObject(), "UI/Icon/close", {0, 0.5f}, {24, 3}, {50, 50});
    LabelStyle big;
    big.fontSize = 36;
    big.bold = true;
    Label(world, "Text", close.gameObject(), {0, 0.5f}, {82, 3}, {160, 56}, "CLOSE", big, "Close");
    root.SetActive(false);
}
