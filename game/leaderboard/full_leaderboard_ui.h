// The full board screen: the world boards by best score and by total score (and, with the friends' lists,
// the same two among the player's friends), each a panel with the player's own rank and score and a scrolling list.
// Opening it shows the player's numbers at once, then fetches the boards one after another behind the
// account's connecting popup; the first failure stops the fetch and stays on that popup.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/res/resource_registry.h"
#include "engine/routine/routine.h"
#include "game/common/tarn_singleton_behaviour.h"
#include "game/leaderboard/leaderboard_record.h"

struct ServerRoute;
class FullLeaderboardSubUI;

class FullLeaderboardUI : public TarnSingletonBehaviour<FullLeaderboardUI> {
public:
    static constexpr float kFirstWait = 1.0f;  // seconds behind the connecting popup before the first fetch
    // Keys of the friends' boards' refusals: this prefix and the server's reply ("lb/friend -1").
    static constexpr std::string_view kFriendBoardErrorPrefix = "lb/friend ";

    // ---- scene references
    engine::GameObject* rootUI = nullptr;
    FullLeaderboardSubUI* highscoreUI = nullptr;
    FullLeaderboardSubUI* totalscoreUI = nullptr;
    FullLeaderboardSubUI* friendHighscoreUI = nullptr;
    FullLeaderboardSubUI* friendTotalscoreUI = nullptr;
    engine::ResourceRegistry::PrefabFactory itemPrefab;  // makes one row; its root carries a FullLeaderboardItem
    engine::GameObject* itemTemplate = nullptr;          // the sample row the scene shows in its first list

    bool isFirst = true;   // the sample row is still in its list
    bool isError = false;  // the last fetch failed

    // Opens the screen with the player's numbers and starts the fetch.
    void Show();
    void Hide();

    // A board reply as this screen reads it: the rows, and the 1-based position of the last row named
    // `myName` (0 when none). A rank or score that is not a number drops every row.
    struct Board {
        std::vector<TarnCore::Leaderboard::LeaderboardRecord> rows;
        int myPosition = 0;
    };
    static Board ReadBoard(std::string_view text, const std::string& myName);
    // The player's place on a friends' board before its rows are read: the board lists the player's
    // friends and the player, three lines an entry, so the player stands last unless named in it.
    static int FriendBoardRank(std::string_view text);

    struct Fetch;  // one board of the fetch: its route, its panel and which score is the player's

private:
    engine::Routine FetchRoutine();
    engine::Routine FetchOne(const Fetch& fetch);
};
