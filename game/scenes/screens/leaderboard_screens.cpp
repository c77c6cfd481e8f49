/*
 * Builds the leaderboard part of the result screen and wires it to the components that run it.
 * Build first makes an inactive host with LeaderboardUI and ResultEffectHandler, then two boards
 * of the same make, whose parts come back in a BoardParts and are dealt out to those components.
 * Flying stars, popups and the error panel follow, and only then is the host activated, so its
 * pointers are set by that time. The animator controllers are made in code too, and the rank move
 * packs the old and new place into one integer parameter. The full leaderboard and the
 * LeaderboardManager come last.
 */
#include "game/scenes/screens/leaderboard_screens.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip_registry.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/leaderboard/leaderboard_manager.h"
#include "game/leaderboard/leaderboard_new_record_ui.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/leaderboard/rank_move_behaviour.h"
#include "game/leaderboard/result_effect_handler.h"
#include "game/scenes/screens/full_leaderboard_screen_builder.h"
#include "game/scenes/screens/ui_widgets.h"
#include "game/ui/result_ui.h"
#include "game/ui/ui_manager.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using TarnCore::Leaderboard::LeaderboardBoardView;
using TarnCore::Leaderboard::LeaderboardManager;
using TarnCore::Leaderboard::LeaderboardNewRecordUI;
using TarnCore::Leaderboard::LeaderboardUI;
using TarnCore::Leaderboard::RankMoveBehaviour;
using namespace ui_widgets;


// The small board: 300 × 384 canvas units; rows of 272 × 58 every 64 units, the player's row set apart.
constexpr Vector2 kBoardSize{300, 384};
// Centred in the 300 wide board, a row leaves 14 free at either side.
constexpr Vector2 kRowSize{272, 58};
constexpr float kFirstRowY = -74;
// From one row's top to the next: 58 of row and 6 of space. The rank move's behaviours get the
// same value as slotHeight.
constexpr float kSlot = 64;
constexpr float kOwnRowGap = 14;
// A row from the left: medal, name (44 to 152), a gap, the score (158 to 262); the player's row: rank,
// arrow, "YOU" (136 to 168), the score (172 to 262).
constexpr float kNameWidth = 108;
constexpr float kScoreWidth = 104;
// Ends at the same right edge as the other scores but is 14 narrower, which keeps it clear of
// "YOU".
constexpr float kOwnScoreWidth = 90;

// Top edge of a row, measured from the board's top. Slots 0, 1 and 2 give -74, -138 and -202; slot
// 3, the player's, gives -74 - 192 - 14 = -280 and so ends at -338, inside the board's 384. The
// rows, the stars' target, the glow and the rank move all take their places from here, so a change
// moves them together.
float RowY(int slot) { return kFirstRowY - kSlot * static_cast<float>(slot) - (slot == 3 ? kOwnRowGap : 0); }


// ---- animations of the board effects

// The counter effect: pulses while the score counts ("action" 1), then shrinks away ("action" 0).
std::shared_ptr<const engine::AnimatorController> CounterController() {
    // One controller serves both boards, as its clips refer to no particular object. It is built
    // on the first call and then kept.
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        engine::AnimationClip rest;
        rest.duration = 0;
        rest.scale = {{0, {0.6f, 0.6f, 1}}};
        engine::AnimationClip pulse;
        pulse.duration = 0.5f;
        pulse.loop = true;
        // Begins and ends at 0.9, so the loop repeats without a jump.
        pulse.scale = {{0, {0.9f, 0.9f, 1}}, {0.25f, {1.25f, 1.25f, 1}}, {0.5f, {0.9f, 0.9f, 1}}};
        engine::AnimationClip done;
        done.duration = 0.3f;
        done.scale = {{0, {1, 1, 1}}, {0.3f, {0, 0, 1}}};
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddParameter("action");
        c->AddState("Rest", rest);
        c->AddState("Pulse", pulse);
        c->AddState("Done", done);
        // Reachable from any state, so a later count can pulse again after Done has shrunk the
        // glow to nothing.
        c->AddAnyStateTransition("Pulse", "action", 1);
        c->AddTransition("Pulse", "Done", "action", 0);
        return std::shared_ptr<const engine::AnimatorController>(c);
    }();
    return controller;
}

// The player's highlighted row of the after effect ("action" = new place + 10 × old place): hidden at
// rest; for a move it rises from the old place to the new one and stays there while the rows between
// make room; for a better place outside the top three it flashes on the player's own row.
std::shared_ptr<const engine::AnimatorController> RankMoveController(const std::array<GameObject*, 4>& rows) {
    // Made anew for each board, unlike the shared counter controller, because its behaviours hold
    // that board's row pointers.
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddParameter("action");
    engine::AnimationClip hidden;
    hidden.duration = 0;
    // Hidden by a zero scale, so the row object stays active along with its animator.
    hidden.scale = {{0, {0, 0, 1}}};
    c->AddState("Hidden", hidden);
    for (int from = 1; from <= 4; ++from) {
        // Places count from 1, and 4 stands for the player's own row below the top three. Only
        // moves upward are built: 21, 31, 32, 41, 42 and 43, plus 44 for the flash.
        for (int to = 1; to <= std::min(from, 4); ++to) {
            // A place kept within the top three has no effect of its own, so 11, 22 and 33 match
            // no transition.
            if (to == from && from != 4) continue;
            engine::AnimationClip move;
            // Offsets are relative to RowY(0), because that is where the effect row is placed. A
            // move from 4 to 2 starts at -280 + 74 = -206 and ends at -138 + 74 = -64.
            const float startY = RowY(from - 1) - RowY(0);
            const float endY = RowY(to - 1) - RowY(0);
            if (to == from) {
                move.duration = 1.6f;
                move.positionOffset = {{0, {0, startY, 0}}};
                // Pops up, holds until 1.3 s and shrinks back to zero, so nothing covers the
                // player's row once the flash is over.
                move.scale = {{0, {0, 0, 1}}, {0.2f, {1.12f, 1.12f, 1}}, {0.35f, {1, 1, 1}}, {1.3f, {1, 1, 1}}, {1.6f, {0, 0, 1}}};
            } else {
                move.duration = 0.9f;
                // Waits 0.2 s at the old place while the row pops up, then travels until 0.8 s.
                // The scale below ends at 1, not 0, which keeps the row visible at its new place.
                move.positionOffset = {{0, {0, startY, 0}}, {0.2f, {0, startY, 0}}, {0.8f, {0, endY, 0}}};
                move.scale = {{0, {0, 0, 1}}, {0.15f, {1.08f, 1.08f, 1}}, {0.25f, {1, 1, 1}}, {0.8f, {1.06f, 1.06f, 1}}, {0.9f, {1, 1, 1}}};
            }
            const std::string state = "Move" + std::to_string(from) + std::to_string(to);
            c->AddState(state, move);
            // Old place 3 and new place 1 give 1 + 30 = 31, the state Move31. Code that sets
            // "action" has to use the same formula.
            c->AddAnyStateTransition(state, "action", to + 10 * from);
            auto behaviour = std::make_shared<RankMoveBehaviour>();
            behaviour->rows = rows;
            // The step between the top three rows; the extra 14 above the player's row is not part
            // of it. Note that rows is indexed from 0 while from and to count from 1.
            behaviour->slotHeight = kSlot;
            behaviour->from = from;
            behaviour->to = to;
            c->AddBehaviour(state, std::move(behaviour));
        }
    }
    return c;
}

// ---- one small board

struct BoardParts {
    // Only rank[3] and name[0] to name[2] get filled: the top rows show a medal in place of a
    // rank, and the player's row a fixed "YOU". The other entries stay null, and code that goes
    // through these arrays has to allow for that.
    LeaderboardBoardView::Labels rank{}, name{}, score{};
    LeaderboardBoardView::Arrows arrows{};
    std::array<GameObject*, 4> rows{};
    GameObject* board = nullptr;
    engine::RectTransform* flyEnd = nullptr;
    GameObject* countEffect = nullptr;
    engine::Animator* countAnime = nullptr;
    engine::Animator* effectAnime = nullptr;
    engine::Text* effectName = nullptr;
    engine::Text* effectScore = nullptr;
    engine::RectTransform* rewardEnd = nullptr;
    GameObject* rewardCountEffect = nullptr;
    std::vector<GameObject*> rewardStars;
};

// Makes one board under `parent` and returns the addresses of the parts that need wiring; the
// struct owns none of them. Both boards come from here and differ only in object name, place and
// title, so a change to the layout reaches both.
BoardParts BuildBoard(World& world, GameObject& parent, const char* name, Vector2 anchor, Vector2 position,
                      const char* title, const char* titleKey) {
    BoardParts parts;
    GameObject& board = Element(world, name, parent, anchor, position, kBoardSize);
    parts.board = &board;
    // The animator sits on the board itself, so all that is built inside scales with the pop.
    Animate(board, PopController());
    Picture(world, "Back", board, "UI/panel", kCentre, {}, kBoardSize);
    engine::Image& ribbon = Picture(world, "Ribbon", board, "UI/ribbon", kTop, {0, 34}, {270, 74});
    LabelStyle heading;
    heading.fontSize = 30;
    heading.bold = true;
    Label(world, "Title", ribbon.gameObject(), kCentre, {0, 6}, {200, 44}, title, heading, titleKey);
    // Reward stars head for the title ribbon, while the run's stars land on the player's score.
    parts.rewardEnd = &engine::RectTransform::Of(ribbon.gameObject());

    for (int i = 0; i < 4; ++i) {
        const bool own = i == 3;
        GameObject& row = Element(world, "Row" + std::to_string(i), board, kTop, {0, RowY(i)}, kRowSize);
        parts.rows[static_cast<std::size_t>(i)] = &row;
        Picture(world, "Back", row, own ? "UI/row_me" : "UI/row", kCentre, {}, kRowSize);
        if (!own) {
            Picture(world, "Medal", row, "UI/Rank/" + std::to_string(i + 1), kLeft, {6, 0}, {34, 42});
            parts.name[static_cast<std::size_t>(i)] =
                &Label(world, "Name", row, kLeft, {44, 0}, {kNameWidth, 40}, "", NameStyle(18));
        } else {
            parts.rank[3] = &Label(world, "Rank", row, kLeft, {10, 0}, {96, 40}, "", InkStyle(22, engine::TextAnchor::MiddleLeft, true));
            engine::Image& up = Picture(world, "Up", row, "UI/Rank/up", kLeft, {104, 0}, {28, 28});
            engine::Image& down = Picture(world, "Down", row, "UI/Rank/down", kLeft, {104, 0}, {28, 28});
            // The arrows share one spot, so at most one should be shown at a time; both start
            // hidden.
            parts.arrows = {&up.gameObject(), &down.gameObject()};
            up.gameObject().SetActive(false);
            down.gameObject().SetActive(false);
            Label(world, "You", row, kLeft, {136, 0}, {32, 36}, "YOU", InkStyle(16, engine::TextAnchor::MiddleLeft), "Leaderboard You");
        }
        parts.score[static_cast<std::size_t>(i)] =
            &Label(world, "Score", row, kRight, {-10, 0}, {own ? kOwnScoreWidth : kScoreWidth, 40}, "", InkStyle(21, engine::TextAnchor::MiddleRight, true));
    }

    // Where the stars land and the counter glows: over the player's score.
    GameObject& flyEnd = Element(world, "FlyEnd", board, kTop, {86, RowY(3) - 10}, {70, 36});
    // With the player's row at -280 this box covers -290 to -326 in height and 51 to 121 right of
    // the board's centre, inside the score label's 36 to 126.
    parts.flyEnd = &engine::RectTransform::Of(flyEnd);
    // Covers -260 to -360, so its middle at -310 falls on the middle of the player's row at -309.
    engine::Image& glow = Picture(world, "CountEffect", board, "Effect/glow", kTop, {86, RowY(3) + 20}, {150, 100},
                                  {1, 0.9f, 0.5f, 0.85f});
    parts.countEffect = &glow.gameObject();
    parts.countAnime = &glow.gameObject().AddComponent<engine::Animator>(CounterController());
    glow.gameObject().SetActive(false);

    // The after effect's row: the player's name and new score, carried to the new place.
    GameObject& effect = Element(world, "EffectRow", board, kTop, {0, RowY(0)}, kRowSize);
    // Strip, name and score repeat the layout of a top-three row, with the crown in the medal's
    // place, so the moving row lines up with the one it lands on.
    Picture(world, "Back", effect, "UI/row_me", kCentre, {}, kRowSize);
    Picture(world, "Crown", effect, "UI/Rank/crown", kLeft, {6, 2}, {34, 34});
    parts.effectName = &Label(world, "Name", effect, kLeft, {44, 0}, {kNameWidth, 40}, "", NameStyle(18, true));
    parts.effectScore = &Label(world, "Score", effect, kRight, {-10, 0}, {kScoreWidth, 40}, "", InkStyle(21, engine::TextAnchor::MiddleRight, true));
    // All four rows must exist by now: the controller passes their pointers to its behaviours
    // here, not when a move plays.
    parts.effectAnime = &effect.AddComponent<engine::Animator>(RankMoveController(parts.rows));

    // The stars a score reward sends into the board, and its glow.
    engine::Image& rewardGlow = Picture(world, "RewardCountEffect", board, "Effect/glow", kTop, {0, 34}, {200, 110},
                                        {1, 0.95f, 0.6f, 0.8f});
    parts.rewardCountEffect = &rewardGlow.gameObject();
    rewardGlow.gameObject().SetActive(false);
    // Two starting points on each side of the board. The index k % 4 reuses them, so a fifth star
    // would start where the first does.
    const Vector2 starts[] = {{-110, -150}, {110, -150}, {-110, -300}, {110, -300}};
    for (int k = 0; k < LeaderboardScreens::kRewardStars; ++k) {
        engine::Image& star = Picture(world, "RewardStar" + std::to_string(k), board, "Effect/star", kTop, starts[k % 4], {36, 36});
        star.gameObject().SetActive(false);
        parts.rewardStars.push_back(&star.gameObject());
    }
    return parts;
}

// ---- popups and the error panel

LeaderboardNewRecordUI& BuildPopup(World& world, GameObject& parent, const std::string& name, const std::string& picture,
                                   const std::string& title, const std::string& titleKey) {
    // The dim, the component and the panel all hang on this one object, so a single SetActive
    // opens or closes the whole popup.
    GameObject& root = Fill(world, name, parent);
    root.AddComponent<engine::Image>().color = palette::kDim;  // takes the touches meant for what lies under it
    auto& popup = root.AddComponent<LeaderboardNewRecordUI>();
    GameObject& panel = Element(world, "Panel", root, kCentre, {0, 0}, {540, 380});
    // Only the panel pops; animating the root would scale the dim as well and uncover the screen's
    // edges.
    Animate(panel, PopController());
    Picture(world, "Back", panel, "UI/panel", kCentre, {}, {540, 380});
    Picture(world, "Badge", panel, picture, kTop, {0, 70}, {150, 150});
    LabelStyle heading = InkStyle(38, engine::TextAnchor::MiddleCenter, true);
    Label(world, "Title", panel, kTop, {0, -96}, {480, 56}, title, heading, titleKey);
    LabelStyle score;
    score.fontSize = 64;
    score.bold = true;
    score.color = palette::kGold;
    popup.scoreLabel = &Label(world, "Score", panel, kCentre, {0, -6}, {460, 84}, "", score);
    // `popup` is itself a reference to the component, so the capture refers to that and not to a
    // local of this function. The button sits inside the popup's own root.
    engine::Button& next = Button(world, "Next", panel, "UI/button_green", {0.5f, 0}, {0, 30}, {260, 92},
                                  [&popup] { popup.Next(); });
    Picture(world, "Icon", next.gameObject(), "UI/Icon/next", kLeft, {22, 3}, {52, 52});
    LabelStyle big;
    big.fontSize = 38;
    big.bold = true;
    Label(world, "Text", next.gameObject(), kLeft, {82, 3}, {160, 56}, "NEXT", big, "Leaderboard Next");
    root.SetActive(false);
    return popup;
}

// Put together like a popup but without a component of its own: LeaderboardUI receives the root,
// the message label and the OK button, and closes the panel through HideErrorUI.
void BuildErrorPanel(World& world, GameObject& parent, LeaderboardUI& screen) {
    GameObject& root = Fill(world, "NetworkErrorUI", parent);
    root.AddComponent<engine::Image>().color = palette::kDim;
    GameObject& panel = Element(world, "Panel", root, kCentre, {0, 0}, {620, 330});
    Animate(panel, PopController());
    Picture(world, "Back", panel, "UI/panel", kCentre, {}, {620, 330});
    engine::Image& badge = Picture(world, "Badge", panel, "UI/round_blue", kTop, {0, 40}, {88, 88});
    Picture(world, "Icon", badge.gameObject(), "UI/Icon/info", kCentre, {0, 2}, {54, 54});
    // The messages are the game's own texts, shown as they are.
    LabelStyle message = InkStyle(26, engine::TextAnchor::MiddleCenter);
    // The text is set later and its length is not known here, so it may shrink to fit the 560 by
    // 150 box.
    message.bestFit = true;
    screen.errorLabel = &Label(world, "Message", panel, kCentre, {0, 26}, {560, 150}, "", message);
    screen.errorLabel->lineSpacing = 1.15f;
    engine::Button& ok = Button(world, "OK", panel, "UI/button_blue", {0.5f, 0}, {0, 28}, {240, 88},
                                [] { LeaderboardUI::Instance().HideErrorUI(); });
    LabelStyle big;
    big.fontSize = 38;
    big.bold = true;
    Label(world, "Text", ok.gameObject(), kCentre, {0, 3}, {200, 56}, "OK", big, "Leaderboard OK");
    screen.errorUI = &root;
    screen.errorButton = &ok.gameObject();
    root.SetActive(false);
}

}  // namespace

// Reads ui.titleUI and ui.resultNextButton as they are at the time of the call, so the title and
// result screens have to be built and assigned first.
void LeaderboardScreens::Build(World& world, GameObject& canvas, UIManager& ui) {
    // With a result root the boards, stars and popups become its children and show and hide with
    // it; without one they hang directly on the canvas.
    GameObject* resultRoot = ResultUI::Instance().root;
    GameObject& parent = resultRoot ? *resultRoot : canvas;

    // The sequence's driver and its effects live on an object of their own that stays active, so their
    // routines run while screens come and go.
    GameObject& host = world.CreateObject("LeaderboardUI");
    // Kept inactive while the fields below are filled, so that neither component wakes up with
    // pointers still unset.
    host.SetActive(false);
    auto& screen = host.AddComponent<LeaderboardUI>();
    auto& effects = host.AddComponent<ResultEffectHandler>();
    effects.particleSE = &LoopSound(world, host, "Sounds/se_particle");
    effects.countSE = &LoopSound(world, host, "Sounds/se_count");
    screen.effectHandler = &effects;

    // The two boards beside the result panel: the best scores left, the totals right.
    const BoardParts high = BuildBoard(world, parent, "HighscoreBoard", kLeft, {18, -12}, "BEST", "Leaderboard Best");
    const BoardParts total = BuildBoard(world, parent, "TotalscoreBoard", kRight, {-18, -12}, "TOTAL", "Leaderboard Total");
    // The label and arrow sets are copied out of the board's parts, since `high` and `total` end
    // with this function.
    screen.worldRankLabel = high.rank;
    screen.worldNameLabel = high.name;
    screen.worldScoreLabel = high.score;
    screen.highscoreRankArrows = high.arrows;
    screen.totalRankLabel = total.rank;
    screen.totalNameLabel = total.name;
    screen.totalScoreLabel = total.score;
    screen.totalscoreRankArrows = total.arrows;
    screen.worldEffectHighAnime = high.effectAnime;
    screen.worldEffectTotalAnime = total.effectAnime;
    // One name and one score for each board, as a board has a single effect row.
    screen.worldEffectHighNameLabel = {high.effectName};
    screen.worldEffectHighScoreLabel = {high.effectScore};
    screen.worldEffectTotalNameLabel = {total.effectName};
    screen.worldEffectTotalScoreLabel = {total.effectScore};

    // Index 3 is the player's row, the only one whose rank label is set.
    effects.highRankLabel = high.rank[3];
    effects.totalRankLabel = total.rank[3];
    effects.highFlyEndArea = high.flyEnd;
    effects.totalFlyEndArea = total.flyEnd;
    effects.highCountEffect = high.countEffect;
    effects.totalCountEffect = total.countEffect;
    effects.highCountAnime = high.countAnime;
    effects.totalCountAnime = total.countAnime;
    effects.highRewardStar = high.rewardStars;
    effects.totalRewardStar = total.rewardStars;
    effects.highRewardEnd = high.rewardEnd;
    effects.totalRewardEnd = total.rewardEnd;
    effects.highRewardCountEffect = high.rewardCountEffect;
    effects.totalRewardCountEffect = total.rewardCountEffect;

    // The stars start at the run's score in the result panel and fly into the boards over everything.
    for (int i = 0; i < kFlyStars; ++i) {
        // Each step adds one star to either list, the best-score one starting 60 left of the
        // centre and the total one 60 right, so both lists end up with kFlyStars entries.
        for (bool isHigh : {true, false}) {
            engine::Image& star = Picture(world, std::string(isHigh ? "HighStar" : "TotalStar") + std::to_string(i), parent,
                                          "Effect/star", kCentre, {isHigh ? -60.0f : 60.0f, 100}, {34, 34});
            star.gameObject().SetActive(false);
            (isHigh ? effects.highFlyStar : effects.totalFlyStar).push_back(&star.gameObject());
        }
    }

    // The popups: a new world place on each board, a new personal best outside the top three.
    for (int place = 1; place <= 3; ++place) {
        // The number picks the object name, the picture and the text key alike: place 2 shows
        // UI/Rank/2, the same medal as the second row of a board.
        const std::string n = std::to_string(place);
        const char* ordinal = place == 1 ? "1ST" : place == 2 ? "2ND" : "3RD";
        // Added in order of place, so the popup for place p is found at index p - 1 in both lists.
        screen.worldHighBreakUI.push_back(&BuildPopup(world, parent, "WorldHighBreak" + n, "UI/Rank/" + n,
                                                      std::string(ordinal) + " IN THE WORLD!", "Leaderboard World Place " + n));
        screen.worldTotalBreakUI.push_back(&BuildPopup(world, parent, "WorldTotalBreak" + n, "UI/Rank/" + n,
                                                       std::string(ordinal) + " IN TOTAL SCORE!", "Leaderboard Total Place " + n));
    }
    screen.localBreakUI = &BuildPopup(world, parent, "LocalBreak", "UI/Rank/new_record", "NEW BEST!", "Leaderboard New Best");
    // Created after the boards, stars and popups under the same parent, so its dim lies over all
    // of them.
    BuildErrorPanel(world, parent, screen);

    // The control that leaves the result appears when the sequence has ended.
    screen.nextButton = ui.resultNextButton;
    // The button may be missing; then there is nothing to hide, and the screen's nextButton is
    // null as well.
    if (ui.resultNextButton) ui.resultNextButton->SetActive(false);
    // Every field set in this function is in place by now, so the host can start.
    host.SetActive(true);

    // Lives on a canvas of its own, apart from the result root. A null titleUI only costs it the
    // button on the title.
    FullLeaderboardScreenBuilder::Build(world, ui.titleUI);

    // Last: the manager draws the boards when it wakes.
    world.CreateObject("LeaderboardManager").AddComponent<LeaderboardManager>();
}
