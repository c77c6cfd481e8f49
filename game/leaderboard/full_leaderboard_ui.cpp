/*
 * Fetches four leaderboards in turn and hands each to its panel. Show first fills the panels with
 * the numbers held locally, then starts FetchRoutine, which walks the table of routes and waits
 * for FetchOne on each entry. FetchOne reports failure through isError, which ends the walk and
 * leaves the message on the account popup; after four successes the popup is closed. Scores come
 * from the account and the leaderboard manager, while the rows come from the reply.
 */
#include "game/leaderboard/full_leaderboard_ui.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/net/http_request.h"
#include "game/leaderboard/full_leaderboard_sub_ui.h"
#include "game/leaderboard/leaderboard_manager.h"
#include "game/leaderboard/leaderboard_text.h"
#include "game/online/account_manager.h"
#include "game/online/account_ui.h"
#include "game/online/server_reply.h"
#include "game/online/server_request.h"

namespace {

using TarnCore::Account::AccountManager;
using TarnCore::Account::AccountUI;
using TarnCore::Leaderboard::LeaderboardManager;

}  // namespace

// One board of the fetch, in fetch order.
struct FullLeaderboardUI::Fetch {
    const ServerRoute* route;
    // A pointer to member, so the table can be constant while the panel itself is read from the
    // screen at fetch time.
    FullLeaderboardSubUI* FullLeaderboardUI::*panel;
    bool isTotal;   // the player's score is the account's total, else the best score
    bool isFriend;  // a board among the player's friends: sent with the session, the rank counted from it
};

namespace {

const FullLeaderboardUI::Fetch kFetches[] = {
    {&ServerRoutes::LbHigh, &FullLeaderboardUI::highscoreUI, false, false},
    {&ServerRoutes::LbTotal, &FullLeaderboardUI::totalscoreUI, true, false},
    {&ServerRoutes::LbFriendHigh, &FullLeaderboardUI::friendHighscoreUI, false, true},
    {&ServerRoutes::LbFriendTotal, &FullLeaderboardUI::friendTotalscoreUI, true, true},
};

}  // namespace

FullLeaderboardUI::Board FullLeaderboardUI::ReadBoard(std::string_view text, const std::string& myName) {
    TarnCore::Leaderboard::LeaderboardText::Board parsed = TarnCore::Leaderboard::LeaderboardText::Parse(text);
    Board board;
    board.rows = std::move(parsed.rows);
    // The loop runs to the end, so the last match wins: the name in rows 2 and 4 gives 4.
    for (std::size_t i = 0; i < board.rows.size(); ++i)
        if (board.rows[i].name == myName) board.myPosition = static_cast<int>(i) + 1;
    return board;
}

int FullLeaderboardUI::FriendBoardRank(std::string_view text) {
    // Two entries of three lines, each line ended by a newline, hold 6 newlines, so 7 lines and (7
    // - 1) / 3 = 2. Empty text gives 0.
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    return (lines - 1) / 3;
}

void FullLeaderboardUI::Show() {
    if (isFirst) {
        // Setup destroys the children of its list, so the sample row is moved out to the list's
        // parent and hidden before the first Setup below.
        if (itemTemplate) {
            engine::GameObject* list = itemTemplate->parent();
            itemTemplate->SetParent(list && list->parent() ? list->parent() : nullptr);
            itemTemplate->SetActive(false);
        }
        isFirst = false;
    }
    const LeaderboardManager& boards = LeaderboardManager::Instance();
    const std::uint64_t total = AccountManager::Instance().totalScore;
    if (highscoreUI) highscoreUI->Setup(boards.MyHighRank(), boards.MyHighscore(), {});
    // Until its own reply arrives, a friends' panel shows the world rank.
    if (friendHighscoreUI) friendHighscoreUI->Setup(boards.MyHighRank(), boards.MyHighscore(), {});
    if (totalscoreUI) totalscoreUI->Setup(boards.MyTotalRank(), total, {});
    if (friendTotalscoreUI) friendTotalscoreUI->Setup(boards.MyTotalRank(), total, {});
    if (rootUI) rootUI->SetActive(true);
    // A reopened screen drops the fetch still running, then the flag it may have left, so two
    // fetches do not fill the panels together.
    StopAllRoutines();
    isError = false;
    StartRoutine(FetchRoutine());
}

void FullLeaderboardUI::Hide() {
    if (rootUI) rootUI->SetActive(false);
}

engine::Routine FullLeaderboardUI::FetchRoutine() {
    AccountUI::Instance().ShowConnecting();
    co_await engine::Wait(kFirstWait);
    for (const Fetch& fetch : kFetches) {
        co_await FetchOne(fetch);
        if (isError) {
            isError = false;  // the error stays on the account's popup
            co_return;
        }
    }
    AccountUI::Instance().CloseConnectPopup(false);
}

engine::Routine FullLeaderboardUI::FetchOne(const Fetch& fetch) {
    AccountManager& account = AccountManager::Instance();
    engine::HttpRequest request = fetch.isFriend ? ServerRequest::Create(account.ServerRoot(), *fetch.route, {account.sekey})
                                                 : ServerRequest::Create(account.ServerRoot(), *fetch.route);
    co_await request.Send();
    const ServerReply reply = ServerReply::Of(request);
    if (reply.isTransportFailure()) {
        engine::Log::Warning(reply.TransportWarning());
        isError = true;
        AccountUI::Instance().ShowError(std::string(reply.TransportErrorText()));
        co_return;
    }
    if (fetch.isFriend && reply.isErrorReply()) {
        // The friends' boards need the session; a refusal stops the fetch like a failed request.
        engine::Log::Warning(std::string(fetch.route->route) + " refused: " + reply.text());
        isError = true;
        AccountUI::Instance().ShowError(reply.ErrorKey(kFriendBoardErrorPrefix));
        co_return;
    }
    const LeaderboardManager& boards = LeaderboardManager::Instance();
    const std::uint64_t score = fetch.isTotal ? account.totalScore : boards.MyHighscore();
    const Board board = ReadBoard(reply.text(), account.myName);
    int rank = fetch.isFriend ? FriendBoardRank(reply.text()) : fetch.isTotal ? boards.MyTotalRank() : boards.MyHighRank();
    // A row with the player's name decides the rank; the computed or stored rank stands when there
    // is none.
    if (board.myPosition > 0) rank = board.myPosition;
    if (FullLeaderboardSubUI* panel = this->*fetch.panel) panel->Setup(rank, score, board.rows);
}
