#include "game/scenes/screens/ui_game_screens.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/localisation/localization_manager.h"
#include "game/progression/flag_manager.h"
#include "game/progression/item_release_manager.h"
#include "game/progression/life_manager.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"
#include "game/scenes/screens/account_dialogs.h"
#include "game/scenes/screens/daily_screen.h"
#include "game/scenes/screens/friends_screen.h"
#include "game/scenes/screens/leaderboard_screens.h"
#include "game/scenes/screens/reward_screens.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"
#include "game/ui/result_ui.h"
#include "game/ui/ui_manager.h"

GameScreens BuildGameScreens(engine::World& world, GameFlowManager& flow, RunnerManager& runner) {
    // Texts are looked up from the first frame on; the localisation object lives for the whole application
    // (a copy made by a later scene removes itself).
    world.CreateObject("LocalizationManager").AddComponent<LocalizationManager>();

    engine::GameObject& canvas = MakeCanvas(world, "HUD", 0);
    engine::GameObject& uiObject = world.CreateObject("UIManager");
    uiObject.SetActive(false);
    UIManager& ui = uiObject.AddComponent<UIManager>();

    GameScreens screens;
    TitleButtons title;
    ui.mainUI = &BuildHud(world, canvas, flow, runner, ui);
    ui.titleUI = &BuildTitleScreen(world, canvas, ui, runner, title);
    // The hearts wake wired: waking with none left opens their panel.
    engine::GameObject& heartsObject = world.CreateObject("LifeManager");
    heartsObject.SetActive(false);
    auto& hearts = heartsObject.AddComponent<TarnCore::LifeConsume::LifeManager>();
    BuildHeartScreens(world, canvas, *ui.titleUI, *ui.mainUI, hearts, ui);
    if (runner.runnerRoot) BuildEquipmentScreen(world, canvas, *ui.titleUI, *runner.runnerRoot);
    BuildPausePanel(world, canvas, flow, ui);
    BuildResultScreen(world, canvas, ui);
    // The friend ranking's layer lies under the boards' and rewards' popups, which come later.
    engine::GameObject* friendRanking = ResultUI::Peek() && ResultUI::Instance().root
                                            ? &ui_widgets::Fill(world, "FriendRankingLayer", *ResultUI::Instance().root)
                                            : nullptr;
    BuildStatPanel(world, canvas);
    // The account dialogs and their popup, on a canvas of their own above the HUD; before the profile
    // screen, which hands the account its photo panels.
    TarnCore::Account::AccountDialogs::Build(world);
    // The fifth of the title's round buttons (84 units) along its top-left edge.
    BuildProfileScreen(world, canvas, *ui.titleUI, 18 + 4 * (84 + 14), 84);
    LeaderboardScreens::Build(world, canvas, ui);  // the boards of the result, the full board screen
    RewardScreens::Build(world, canvas, ui);       // the reward strips and pop-ups of the result, the reward list
    BuildLoadingOverlay(world);
    BuildAdScreens(world, *ui.titleUI);
    BuildDeveloperPanel(world, canvas, *ui.titleUI, ui);
    heartsObject.SetActive(true);
    FriendsScreen::Build(world, ui.titleUI, friendRanking);  // after the hearts: the friend bonus joins their refills
    DailyScreen::Build(world, ui.titleUI);
    uiObject.SetActive(true);

    screens.themeButton = title.themeButton;
    screens.themeButtonImage = title.themeButtonImage;
    return screens;
}
