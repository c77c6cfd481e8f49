// A small game world for the friend tests: the platform services on a temporary data folder (a launch link
// when given), a frozen wall clock, the account, the hearts' bonus events, and the friends screen's logic
// with plain objects for its panels and one label per row part. Reopening on the same folder is a new game
// scene over the same stored preferences.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/platform_services.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/vertical_layout_group.h"
#include "game/friends/friend_info.h"
#include "game/friends/friend_item.h"
#include "game/friends/friend_manager.h"
#include "game/friends/friend_rank_item.h"
#include "game/friends/friend_ui.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/online/account_manager.h"

namespace friends_test {

using TarnCore::Friend::FriendInfo;
using TarnCore::Friend::FriendItem;
using TarnCore::Friend::FriendItemType;
using TarnCore::Friend::FriendManager;
using TarnCore::Friend::FriendRankItem;
using TarnCore::Friend::FriendUI;

// Open freezes the world's clock here. Record's default senddate, kNow - 60, is 1,799,999,940,
// which still fits the int parameter (maximum 2,147,483,647).
inline constexpr std::int64_t kNow = 1'800'000'000;  // a moment in 2027

// The twelve-line record text of a relation.
inline std::string Record(const std::string& id, int code, std::uint64_t high, int senddate = kNow - 60,
                          const std::string& name = "", const std::string& nickname = "") {
    // An empty name means "use the default", so a record whose name line is blank cannot be made
    // with this helper.
    const std::string shown = name.empty() ? "Player " + id : name;
    // Fields are found by position, so an empty nickname still takes up its own blank line.
    // Record("7", 1, 100) gives 7, 1, Player 7, a blank line, 100, 300, hello, 12, 34, 2, FC7 and
    // 1799999940, with no newline after the last.
    return id + "\n" + std::to_string(code) + "\n" + shown + "\n" + nickname + "\n" + std::to_string(high) + "\n" +
           std::to_string(high * 3) + "\nhello\n12\n34\n2\nFC" + id + "\n" + std::to_string(senddate);
}

// A friend list reply: the timestamp line and the records.
inline std::string ListReply(const std::vector<std::string>& records, int serverTime = 777) {
    std::string text = std::to_string(serverTime);
    // The newline goes before each record, so an empty list is just "777" and no reply ends in a
    // blank line. Two records make 1 + 24 lines.
    for (const std::string& r : records) text += "\n" + r;
    return text;
}

// The world owns every object and component made here; manager, ui and result are plain pointers
// into the running game. They hold from one Open to the next Close, so a test that reopens must
// read them from the fixture again and not keep copies.
class FriendsWorld {
public:
    // With `withResult`, the result's sequence driver and the friend panel's ranking, notices and cover
    // are there too (the manager then follows the result sequence).
    explicit FriendsWorld(std::string launchLink = {}, bool withResult = false) : withResult_(withResult) {
        // The process id and this object's address together keep test processes running side by
        // side, and two fixtures alive in one process, out of each other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("floebolt-friends-" + std::to_string(::getpid()) + "-" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        // Process ids and addresses come round again, so whatever an aborted run left under the
        // same name is cleared before the first start.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        Open(std::move(launchLink));
    }
    ~FriendsWorld() {
        // The world is shut down while its data folder still exists; only then is the folder
        // deleted.
        Close();
        std::filesystem::remove_all(folder_);
    }

    // Call this only with no world open: assigning over a live world_ would destroy it without the
    // Shutdown that Close performs. The order inside matters too: the world is current and its
    // clock frozen before the services and objects are made, and the screen is fully wired before
    // the first step.
    void Open(std::string launchLink = {}) {
        world_ = std::make_unique<engine::World>();
        world_->MakeCurrent();
        world_->clock().Freeze(kNow);
        engine::ApplicationConfig config;
        config.dataFolder = folder_;
        config.listenForLinks = false;
        config.launchLink = std::move(launchLink);
        engine::AddPlatformServices(*world_, config);
        auto& account = TarnCore::Account::AccountManager::Instance();
        account.friendCode = "MYCODE12";
        BuildScreen();
        // The result parts are hung on ui, which BuildScreen has just set, so they cannot be built
        // first.
        if (withResult_) BuildResultParts();
        manager = &FriendManager::Instance();
        world_->Step();  // everything starts
    }
    // Does nothing when already closed, so a test may close by hand and the destructor can still
    // run. The public pointers are not cleared and must not be followed until the next Open.
    void Close() {
        if (!world_) return;
        world_->Shutdown();
        world_.reset();
    }
    // Keeps folder_ and withResult_, so the stored preferences and the choice of parts carry over,
    // but the launch link does not: the second start has none.
    void Reopen() {
        Close();
        Open();
    }

    engine::World& world() { return *world_; }
    engine::Prefs& prefs() { return world_->Get<engine::Prefs>(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world_->Step();
    }
    // Counts 60 frames to a second. The extra frame makes up for the cast cutting off a fraction:
    // 0.99 s is 59.4 frames, cut to 59, plus 1 is 60. Zero seconds still runs one frame.
    void Seconds(float seconds) { Step(static_cast<int>(seconds * 60) + 1); }

    // The screen opened past its start-up delay, on the friends tab.
    void OpenScreen() {
        Seconds(FriendUI::kDelayStart);
        ui->Show();
    }
    std::vector<std::string> RowIds() const {
        std::vector<std::string> ids;
        // The ids come in the order of the screen's own list, so a test can check sorting as well
        // as content.
        for (const FriendItem* item : ui->friendItems) ids.push_back(item->playerID);
        return ids;
    }
    // A null object counts as not shown, and so does an active object under an inactive parent.
    bool Shown(const engine::GameObject* object) const { return object && object->activeInHierarchy(); }

    static constexpr float kRankRowHeight = 50;
    static constexpr int kNoticeRows = 3;

    FriendManager* manager = nullptr;
    FriendUI* ui = nullptr;
    TarnCore::Leaderboard::LeaderboardUI* result = nullptr;  // with the result parts only

private:
    // Panels start inactive, so a test that finds one shown knows the code under test opened it.
    engine::GameObject& Panel(const char* name, engine::GameObject* parent) {
        engine::GameObject& object = world_->CreateObject(name, parent);
        object.SetActive(false);
        return object;
    }
    engine::Text& Label(const char* name, engine::GameObject& parent) {
        return world_->CreateObject(name, &parent).AddComponent<engine::Text>();
    }
    engine::InputField& Field(const char* name, engine::GameObject& parent) {
        return world_->CreateObject(name, &parent).AddComponent<engine::InputField>();
    }

    // Static and given the world as an argument, because the screen keeps it as its row prefab and
    // calls it with no fixture at hand.
    static engine::GameObject& MakeRow(engine::World& w, engine::GameObject* parent) {
        engine::GameObject& row = w.CreateObject("Row", parent);
        auto& item = row.AddComponent<FriendItem>();
        item.nameLabel = &w.CreateObject("Name", &row).AddComponent<engine::Text>();
        item.fcLabel = &w.CreateObject("Code", &row).AddComponent<engine::Text>();
        item.commentLabel = &w.CreateObject("Comment", &row).AddComponent<engine::Text>();
        item.sendLabel = &w.CreateObject("Send", &row).AddComponent<engine::Text>();
        item.expireLabel = &w.CreateObject("Expire", &row).AddComponent<engine::Text>();
        item.bgImage = &w.CreateObject("Back", &row).AddComponent<engine::Image>();
        item.selectImage = &w.CreateObject("Select", &row);
        // The row itself is active from the start; only its selection mark begins hidden.
        item.selectImage->SetActive(false);
        return row;
    }

    void BuildScreen() {
        engine::GameObject& owner = world_->CreateObject("FriendUI");
        ui = &owner.AddComponent<FriendUI>();
        ui->uiRoot = &Panel("Root", &owner);
        engine::GameObject& root = *ui->uiRoot;
        ui->optionUI = &world_->CreateObject("Options", &root);
        // The badge, like the connect panel below, hangs on the owner and not on Root. Root starts
        // inactive and would hide them, while these can appear with the screen closed.
        ui->changeUI = &Panel("Badge", &owner);
        ui->changeCountLabel = &Label("BadgeCount", *ui->changeUI);
        ui->listUI = &world_->CreateObject("List", &root);
        ui->listRoot = &engine::RectTransform::Of(world_->CreateObject("Rows", ui->listUI));
        ui->bonusItem = &world_->CreateObject("Bonus", &ui->listRoot->gameObject());
        ui->fcLabels = {&Label("MyCode", root)};
        ui->listEditUI = &Panel("EditBar", &root);
        ui->listRequestUI = &Panel("RequestBar", &root);
        ui->listWaitUI = &Panel("WaitBar", &root);
        // The screen is handed only the labels. Each badge is reached through its label's parents,
        // TabCount to Inner to TabBadge, so this nesting is part of the set-up.
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& badge = Panel("TabBadge", &root);
            engine::GameObject& inner = world_->CreateObject("Inner", &badge);
            ui->tabCountLabels.push_back(&Label("TabCount", inner));
        }
        // Friends and requests share one row builder, so both kinds of row have the same parts to
        // check.
        ui->friendListPrefab = MakeRow;
        ui->friendRequestPrefab = MakeRow;
        ui->addUI = &Panel("Add", &root);
        ui->addLabel = &Label("AddLabel", *ui->addUI);
        ui->friendCodeField = &Field("Code", *ui->addUI);
        ui->commentField = &Field("Comment", *ui->addUI);
        ui->nicknameUI = &Panel("Nickname", &root);
        ui->nicknameField = &Field("Nickname", *ui->nicknameUI);
        ui->removeUI = &Panel("Remove", &root);
        ui->removeNameLabel = &Label("RemoveName", *ui->removeUI);
        ui->connectUI = &Panel("Connect", &owner);
        ui->connectLabel = &Label("ConnectLabel", *ui->connectUI);
        // Inactive inside an inactive panel: the close button shows only once both it and
        // connectUI have been switched on.
        ui->connectButton = &Panel("ConnectClose", ui->connectUI);
    }

    static FriendRankItem& MakeRankRow(engine::World& w, engine::GameObject* parent, const char* name = "RankRow") {
        engine::GameObject& row = w.CreateObject(name, parent);
        auto& rect = engine::RectTransform::Of(row);
        // With both anchors on one point the row does not stretch with its parent, and sizeDelta
        // is its real size, 300 by 50.
        rect.SetAnchors({0, 1}, {0, 1});
        rect.pivot = {0.5f, 1};
        rect.sizeDelta = {300, kRankRowHeight};
        // The column's layout group asks for a preferred height, so it is given the same 50 as the
        // rectangle.
        row.AddComponent<engine::LayoutElement>().preferredHeight = kRankRowHeight;
        auto& item = row.AddComponent<FriendRankItem>();
        item.rankLabel = &w.CreateObject("Rank", &row).AddComponent<engine::Text>();
        item.nameLabel = &w.CreateObject("Name", &row).AddComponent<engine::Text>();
        item.scoreLabel = &w.CreateObject("Score", &row).AddComponent<engine::Text>();
        return item;
    }

    void BuildResultParts() {
        engine::GameObject& host = world_->CreateObject("LeaderboardUI");
        result = &host.AddComponent<TarnCore::Leaderboard::LeaderboardUI>();
        engine::GameObject& panel = world_->CreateObject("FriendPanel");
        engine::GameObject& view = world_->CreateObject("RankView", &panel);
        ui->rankScrollRect = &engine::RectTransform::Of(view);
        // The view is 4 × 50 = 200 high, room for four rows; a longer ranking has to scroll.
        ui->rankScrollRect->sizeDelta = {300, 4 * kRankRowHeight};
        engine::GameObject& column = world_->CreateObject("RankColumn", &view);
        ui->rankRoot = &engine::RectTransform::Of(column);
        // Stretched across the view's top edge with the pivot at the top, so the column grows
        // downwards as rows are added.
        ui->rankRoot->SetAnchors({0, 1}, {1, 1});
        ui->rankRoot->pivot = {0.5f, 1};
        column.AddComponent<engine::VerticalLayoutGroup>();
        ui->rankTop = &MakeRankRow(*world_, &column, "Top").gameObject();
        ui->rankBottom = &MakeRankRow(*world_, &column, "Bottom").gameObject();
        ui->rankMe = &MakeRankRow(*world_, &column, "Me");
        // Adapts MakeRankRow to the prefab's shape, which takes no name and returns the object
        // instead of its component.
        ui->rankFriendPrefab = [](engine::World& w, engine::GameObject* parent) -> engine::GameObject& {
            return MakeRankRow(w, parent).gameObject();
        };
        ui->rankHighButton = &world_->CreateObject("HighButton", &panel);
        ui->rankTotalButton = &world_->CreateObject("TotalButton", &panel);
        // The four notices are built alike: three friend rows that start hidden, then the player's
        // own row, left active and so visible as soon as the notice's root is.
        for (FriendUI::NoticePanel* notice : {&ui->goUpUI, &ui->goDownUI, &ui->goUpTotalUI, &ui->goDownTotalUI}) {
            notice->root = &Panel("Notice", &panel);
            for (int i = 0; i < kNoticeRows; ++i) {
                FriendRankItem& row = MakeRankRow(*world_, notice->root);
                row.gameObject().SetActive(false);
                notice->friendItems.push_back(&row);
            }
            notice->myItem = &MakeRankRow(*world_, notice->root);
        }
        for (int i = 0; i < 3; ++i) ui->coverStarEffect.push_back(&Panel("Star", &panel));
        ui->coverEffect = &Panel("CoverEffect", &panel);
    }

    bool withResult_ = false;
    std::filesystem::path folder_;
    std::unique_ptr<engine::World> world_;
};

}  // namespace friends_test
