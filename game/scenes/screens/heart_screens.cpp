// The hearts on screen: the count beside the start button and in the HUD, and the heart-out panel with its
// two refills (a video at once, or the end of the countdown), the no-video notice and the refill effects.
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progression/life_manager.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"
#include "game/ui/delay_hide.h"
#include "game/ui/ui_manager.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using TarnCore::LifeConsume::LifeManager;
using namespace ui_widgets;

// A pill with a heart and a number.
engine::Text& HeartCount(World& world, GameObject& parent, const char* name, Vector2 anchor, Vector2 position) {
    // In the 170 wide pill the heart takes 10 to 64 and the number 74 to 160. The number must stay
    // a direct child of the pill, because BuildHeartScreens finds the pill again as the returned
    // label's parent.
    GameObject& pill = Element(world, name, parent, anchor, position, {170, 68});
    Picture(world, "Pill", pill, "UI/Hud/pill", kCentre, {}, {170, 68});
    Picture(world, "Heart", pill, "UI/heart_full", kLeft, {10, 0}, {54, 50});
    LabelStyle style;
    style.fontSize = 38;
    style.bold = true;
    style.alignment = engine::TextAnchor::MiddleLeft;
    return Label(world, "Value", pill, kLeft, {74, 0}, {86, 56}, "0", style);
}

// A refill's effect: a burst of hearts over the panel that hides itself.
GameObject& RefillEffect(World& world, GameObject& parent, const char* name) {
    GameObject& effect = Element(world, name, parent, kCentre, {0, 0}, {200, 200});
    Animate(effect, PopController());
    // Five hearts at x -120, -60, 0, 60 and 120; the even ones stand at 40 and the odd ones at
    // -10, which gives a zigzag.
    for (int i = 0; i < 5; ++i) {
        const float x = -120.0f + 60.0f * static_cast<float>(i);
        const float y = (i % 2 == 0) ? 40.0f : -10.0f;
        Picture(world, "Heart", effect, "UI/heart_full", kCentre, {x, y}, {64, 60});
    }
    effect.AddComponent<DelayHide>().delayTime = 3.5f;
    effect.SetActive(false);
    return effect;
}

// "+N" beside a heart: the hearts a refill gives.
engine::Text& Reward(World& world, GameObject& parent, Vector2 position) {
    GameObject& row = Element(world, "Reward", parent, kCentre, position, {160, 56});
    Picture(world, "Heart", row, "UI/heart_full", kLeft, {0, 0}, {54, 50});
    LabelStyle style = InkStyle(38, engine::TextAnchor::MiddleLeft, true);
    // Shows "+0" until the holder of the returned label writes the real amount.
    return Label(world, "Value", row, kLeft, {62, 0}, {98, 52}, "+0", style);
}

// Shared shape of the panel's large buttons: in a width of 250 the icon takes 20 to 72 and the
// text 78 to 238. The handler is moved on into the button, so it must own whatever it needs after
// this call.
engine::Button& WideButton(World& world, GameObject& parent, const char* name, const char* sprite, const char* icon,
                           Vector2 position, const char* text, const char* key, std::function<void()> onClick) {
    engine::Button& button = Button(world, name, parent, sprite, kCentre, position, {250, 92}, std::move(onClick));
    Picture(world, "Icon", button.gameObject(), icon, {0, 0.5f}, {20, 3}, {52, 52});
    LabelStyle big;
    big.fontSize = 32;
    big.bold = true;
    Label(world, "Text", button.gameObject(), {0, 0.5f}, {78, 3}, {160, 56}, text, big, key);
    return button;
}

}  // namespace

// Creates the objects and stores pointers to them in `hearts` and `ui`. The title's count has to
// come first, since two of the effects hang from its pill.
void BuildHeartScreens(World& world, GameObject& canvas, GameObject& title, GameObject& hud, LifeManager& hearts,
                       UIManager& ui) {
    hearts.lifeLabel = &HeartCount(world, title, "Hearts", kCentre, {0, -140});
    // Both managers hold the same label, so a change made through one shows for the other.
    ui.lifeLabel = hearts.lifeLabel;
    // The pause button covers 18 to 102 from the right edge, so a pill starting at 118 leaves 16
    // between them; at -24 its middle lines up with the button's, both 58 down.
    hearts.hudLifeLabel = &HeartCount(world, hud, "Hearts", kTopRight, {-118, -24});
    // Hung from the pill, so it moves and hides with the count; at 190 by 86 the glow shows 10
    // past each side and 9 above and below.
    GameObject& added = Element(world, "LifeAddEffect", *hearts.lifeLabel->gameObject().parent(), kCentre, {}, {190, 86});
    Picture(world, "Glow", added, "UI/selection", kCentre, {}, {190, 86}, palette::kGold);
    added.SetActive(false);
    ui.lifeAddEffect = &added;
    // Looked up by name, so the start button must already exist and keep this exact name.
    hearts.startButton = world.Find("StartButton");

    GameObject& panel = DimmedPanel(world, canvas, "LifeUI", {700, 460}, "OUT OF HEARTS", "Out Of Hearts");
    // The panel's parent is the dimmed backdrop; switching that one takes the backdrop and the
    // panel away together.
    hearts.lifeUI = panel.parent();

    // Left: a video refills at once.
    GameObject& video = Element(world, "Video", panel, kCentre, {-170, -10}, {300, 300});
    Label(world, "Caption", video, kTop, {0, -10}, {290, 60}, "Watch a video", InkStyle(30), "Watch Video");
    hearts.videoRewardLabel = &Reward(world, video, {0, 40});
    WideButton(world, video, "PlayVideo", "UI/button_green", "UI/Icon/video", {0, -80}, "WATCH", "Watch",
               [] { LifeManager::Instance().PlayVideo(); });

    // Right: the countdown, then the refill of the wait.
    GameObject& waiting = Element(world, "WaitingUI", panel, kCentre, {170, -10}, {300, 300});
    Label(world, "Caption", waiting, kTop, {0, -10}, {290, 60}, "Next hearts in", InkStyle(30), "Next Hearts In");
    hearts.waitRewardLabel = &Reward(world, waiting, {0, 40});
    LabelStyle clock = InkStyle(54, engine::TextAnchor::MiddleCenter, true);
    hearts.waitTimeLabel = &Label(world, "Time", waiting, kCentre, {0, -80}, {260, 80}, "0:00", clock);
    hearts.waitingUI = &waiting;
    // Laid exactly over WaitingUI, at the same place and size, so only one of the two should be on
    // at a time. This one starts off.
    GameObject& complete = Element(world, "WaitCompleteUI", panel, kCentre, {170, -10}, {300, 300});
    Label(world, "Caption", complete, kTop, {0, -10}, {290, 60}, "Hearts are ready", InkStyle(30), "Hearts Ready");
    // A label of its own, because the one in WaitingUI cannot be seen while that half is off; the
    // amount has to be written to both.
    hearts.waitRewardLabelB = &Reward(world, complete, {0, 40});
    WideButton(world, complete, "ConfirmWait", "UI/button_orange", "UI/Icon/gift", {0, -80}, "TAKE", "Take",
               [] { LifeManager::Instance().ConfirmWait(); });
    complete.SetActive(false);
    hearts.waitCompleteUI = &complete;

    IconButton(world, "Close", panel, "UI/round_blue", "UI/Icon/close", kTopRight, {10, 10}, 76,
               [] { LifeManager::Instance().CloseAllUI(); });

    // No video to show: a notice over the panel.
    GameObject& noAds = DimmedPanel(world, *panel.parent(), "NoAdsUI", {520, 280}, "NO VIDEO", "No Video");
    Label(world, "Text", noAds, kCentre, {0, 30}, {460, 90}, "No video can be shown right now. Try again later.",
          InkStyle(28), "No Video Text");
    WideButton(world, noAds, "Ok", "UI/button_blue", "UI/Icon/check", {0, -70}, "OK", "Hearts OK",
               [] { LifeManager::Instance().CloseNoAdsUI(); });
    // Again the backdrop, not the panel. It sits inside lifeUI, so closing the heart panel hides
    // the notice too.
    hearts.noAdsUI = noAds.parent();
    hearts.noAdsUI->SetActive(false);

    hearts.deduceEffect = &Element(world, "DeduceEffect", *hearts.lifeLabel->gameObject().parent(), kCentre, {0, 60}, {64, 60});
    Picture(world, "Heart", *hearts.deduceEffect, "UI/heart_empty", kCentre, {}, {64, 60});
    Animate(*hearts.deduceEffect, PopController());
    hearts.deduceEffect->AddComponent<DelayHide>().delayTime = 0.8f;
    hearts.deduceEffect->SetActive(false);
    // Children of the canvas and not of the panel, so a refill's burst can still play after lifeUI
    // has closed.
    hearts.videoEffect = &RefillEffect(world, canvas, "VideoEffect");
    hearts.waitEffect = &RefillEffect(world, canvas, "WaitEffect");
    hearts.freeEffect = &RefillEffect(world, canvas, "FreeEffect");
    hearts.lifeUI->SetActive(false);
}
