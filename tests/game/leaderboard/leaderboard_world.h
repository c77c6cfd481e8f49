// A game world for the board tests: platform services on a temporary data folder, tweens, the HTTP client,
// the account (named "Me"), the result screen's boards as plain labels with arrows, popups and the error
// panel, the game's effect handler, and the leaderboard manager made last (it draws the boards when it
// wakes). Reopening on the same folder is a new game scene over the same stored preferences.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_services.h"
#include "engine/net/http_client.h"
#include "engine/platform/application.h"
#include "engine/platform/platform_services.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/motion_services.h"
#include "engine/ui/text.h"
#include "game/leaderboard/leaderboard_manager.h"
#include "game/leaderboard/leaderboard_new_record_ui.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/leaderboard/result_effect_handler.h"
#include "game/online/account_manager.h"
#include "game/online/game_settings.h"
#include "tests/support/temp_folder.h"

namespace board_test {

using TarnCore::Account::AccountManager;
using TarnCore::Leaderboard::LeaderboardManager;
using TarnCore::Leaderboard::LeaderboardNewRecordUI;
using TarnCore::Leaderboard::LeaderboardRecord;
using TarnCore::Leaderboard::LeaderboardUI;

inline constexpr const char* kMe = "Me";
inline constexpr int kNoRank = LeaderboardRecord::kNoRank;

// One state, one parameter and no transitions: the value of "action" is all the effect animators
// carry, so a test can read back with GetInteger which move was asked for. HandleHighAfter with
// old place 2 and new place 1, for example, leaves 21.
inline std::shared_ptr<const engine::AnimatorController> ActionController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddParameter("action");
    c->AddState("Idle");
    return c;
}

// Open builds everything inside world_ and Close drops it, while options_ and folder_ live as long
// as the BoardWorld. What a reopened scene knows of the earlier one through this fixture therefore
// comes from files in the folder, not from objects left over.
class BoardWorld {
public:
    struct Options {
        // A number below 3 leaves the last places without a popup: with totalPopups at 1, a new
        // second place in the total finds none and the sequence has to go on without it.
        int highPopups = 3;   // world popups of the best board (places 1..n)
        int totalPopups = 3;
        bool online = true;   // what the reachability check answers
    };

    BoardWorld() : BoardWorld(Options{}) {}
    explicit BoardWorld(Options options) : options_(options), folder_("floebolt-boards") { Open(); }
    ~BoardWorld() { Close(); }

    void Open() {
        EXPECT_EQ(GameSettings::Instance().LoadForLaunch(FLOEBOLT_CONTENT_DIR, {}).value_or(""), "");
        world_ = std::make_unique<engine::World>(3);
        world_->MakeCurrent();
        engine::ApplicationConfig config;
        config.dataFolder = folder_.path();
        config.contentFolder = FLOEBOLT_CONTENT_DIR;
        config.listenForLinks = false;
        engine::AddPlatformServices(*world_, config);
        engine::AddInputServices(*world_);
        engine::AddMotionServices(*world_);
        world_->AddService<engine::HttpClient>();
        // Set before the account and the leaderboard manager are created, so a network check they
        // make while waking already gets the answer chosen in the options.
        SetOnline(options_.online);

        account = &world_->CreateObject("AccountManager").AddComponent<AccountManager>();
        // Assigned after the component is added, so it replaces whatever name the component holds
        // by then, at every Open. Rows built with kMe are the player's own because the names
        // match.
        account->myName = kMe;
        BuildScreen();
        manager = &world_->CreateObject("LeaderboardManager").AddComponent<LeaderboardManager>();
    }

    // The check for a null world_ lets the destructor run after an explicit Close, and lets Reopen
    // follow one.
    void Close() {
        if (!world_) return;
        world_->Shutdown();
        world_.reset();
    }
    // Open applies options_.online again, so a SetOnline call made by a test does not last beyond
    // a Reopen.
    void Reopen() {
        Close();
        Open();
    }

    void SetOnline(bool online) {
        world_->Get<engine::Application>().SetReachabilityOverride(
            online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork : engine::NetworkReachability::NotReachable);
    }
    // The root goes to the shared GameSettings instance and not to world_, so it can be set
    // whether or not a world is open.
    void SetServer(const std::string& root) { GameSettings::Instance().SetServer(root); }

    engine::World& world() { return *world_; }
    engine::Prefs& prefs() { return world_->Get<engine::Prefs>(); }
    void Step(int frames = 1) { world_->Step(frames); }
    // Adding 0.5 before the cast rounds to the nearest frame instead of cutting off: 0.03 s is 1.8
    // frames and runs 2, while 0.02 s is 1.2 frames and runs 1.
    void StepSeconds(double seconds) { world_->Step(static_cast<int>(seconds * 60 + 0.5)); }

    // A board as the server sends it: rank, name, score per row.
    static std::string BoardText(const std::vector<LeaderboardRecord>& rows) {
        // Each row gives three lines and the last one ends with a line break too. Row(1, "Ann",
        // 9000) becomes 1, Ann and 9000 on lines of their own, with no thousands separators,
        // unlike the text on the labels.
        std::string text;
        for (const auto& row : rows) text += std::to_string(row.rank) + "\n" + row.name + "\n" + std::to_string(row.score) + "\n";
        return text;
    }
    static LeaderboardRecord Row(int rank, std::string name, std::uint64_t score) {
        LeaderboardRecord row;
        row.rank = rank;
        row.name = std::move(name);
        row.score = score;
        return row;
    }

    // A slot with no label reads as "-", which keeps it apart from a label that is there but shows
    // nothing.
    std::vector<std::string> Texts(const TarnCore::Leaderboard::LeaderboardBoardView::Labels& labels) const {
        std::vector<std::string> out;
        for (const engine::Text* label : labels) out.push_back(label ? label->text : "-");
        return out;
    }

    // These point into objects owned by world_ and are set anew by Open. A copy taken before
    // Reopen must not be used after it.
    AccountManager* account = nullptr;
    LeaderboardManager* manager = nullptr;
    LeaderboardUI* ui = nullptr;
    ResultEffectHandler* effects = nullptr;
    engine::GameObject* nextButton = nullptr;

private:
    engine::Text* Label(engine::GameObject& parent, std::string name) {
        return &world_->CreateObject(std::move(name), &parent).AddComponent<engine::Text>();
    }

    void BuildScreen() {
        engine::GameObject& root = world_->CreateObject("ResultBoards");
        ui = &root.AddComponent<LeaderboardUI>();
        // Slots 0 to 2 are the top three places and slot 3 is the player's own row. Only slot 3
        // gets a rank label, since its place varies while the others are fixed.
        for (int i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i);
            if (i == 3) {
                ui->worldRankLabel[3] = Label(root, "WorldRank3");
                ui->totalRankLabel[3] = Label(root, "TotalRank3");
            }
            ui->worldNameLabel[i] = Label(root, "WorldName" + n);
            ui->worldScoreLabel[i] = Label(root, "WorldScore" + n);
            ui->totalNameLabel[i] = Label(root, "TotalName" + n);
            ui->totalScoreLabel[i] = Label(root, "TotalScore" + n);
        }
        for (int i = 0; i < 2; ++i) {
            ui->highscoreRankArrows[i] = &world_->CreateObject("HighArrow" + std::to_string(i), &root);
            ui->totalscoreRankArrows[i] = &world_->CreateObject("TotalArrow" + std::to_string(i), &root);
        }
        // Each popup starts inactive, so finding one active later means the result sequence opened
        // it.
        const auto popup = [&](const std::string& name) {
            engine::GameObject& object = world_->CreateObject(name, &root);
            auto& record = object.AddComponent<LeaderboardNewRecordUI>();
            record.scoreLabel = Label(object, "Score");
            object.SetActive(false);
            return &record;
        };
        // The index counts from 0 and the name from 1: entry 0 is HighBreak1, the popup of first
        // place.
        for (int i = 0; i < options_.highPopups; ++i) ui->worldHighBreakUI.push_back(popup("HighBreak" + std::to_string(i + 1)));
        for (int i = 0; i < options_.totalPopups; ++i) ui->worldTotalBreakUI.push_back(popup("TotalBreak" + std::to_string(i + 1)));
        ui->localBreakUI = popup("LocalBreak");

        ui->worldEffectHighAnime = &world_->CreateObject("HighEffect", &root).AddComponent<engine::Animator>(ActionController());
        ui->worldEffectTotalAnime = &world_->CreateObject("TotalEffect", &root).AddComponent<engine::Animator>(ActionController());
        ui->worldEffectHighNameLabel.push_back(Label(root, "HighEffectName"));
        ui->worldEffectHighScoreLabel.push_back(Label(root, "HighEffectScore"));
        ui->worldEffectTotalNameLabel.push_back(Label(root, "TotalEffectName"));
        ui->worldEffectTotalScoreLabel.push_back(Label(root, "TotalEffectScore"));

        nextButton = &world_->CreateObject("Next", &root);
        nextButton->SetActive(false);
        ui->nextButton = nextButton;
        engine::GameObject& errorUI = world_->CreateObject("Error", &root);
        ui->errorLabel = Label(errorUI, "ErrorText");
        ui->errorButton = &world_->CreateObject("ErrorButton", &errorUI);
        errorUI.SetActive(false);
        ui->errorUI = &errorUI;

        // Made after the labels because it takes the rank labels of slot 3 from the board. Both
        // sides share the same label objects, so a rank roll writes straight into the row the
        // board draws.
        effects = &world_->CreateObject("Effects", &root).AddComponent<ResultEffectHandler>();
        effects->highRankLabel = ui->worldRankLabel[3];
        effects->totalRankLabel = ui->totalRankLabel[3];
        ui->effectHandler = effects;
    }

    Options options_;
    // Declared before world_, so it is destroyed after it: members go in reverse order, and the
    // data folder outlasts the services that use it.
    test_support::TempFolder folder_;
    std::unique_ptr<engine::World> world_;
};

}  // namespace board_test
