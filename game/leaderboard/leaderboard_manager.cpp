/*
 * Keeps the two small world boards, best scores and totals, and tracks where the player stands on
 * them. Awake loads both from the prefs, or placeholders on a fresh install; server replies
 * replace them through HandleBoardData, and a run's score can move the player up locally through
 * CheckReach and UpdateBoard. Both ways end in SaveRecords. A board of kSlots rows is taken to end
 * with the player's row, and the rank and arrow code relies on it. The last ranks are stored
 * apart, so the arrows compare the current rank with an earlier one.
 */
#include "game/leaderboard/leaderboard_manager.h"

#include <algorithm>
#include <numeric>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/net/http_request.h"
#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "engine/strings/text_fields.h"
#include "game/common/number_format.h"
#include "game/leaderboard/leaderboard_text.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/localisation/localization_manager_core.h"
#include "game/online/account_manager.h"
#include "game/online/leaderboard_encrypt_tool.h"
#include "game/online/server_reply.h"
#include "game/online/server_request.h"

namespace TarnCore::Leaderboard {
namespace {

using TarnCore::Account::AccountManager;

constexpr std::size_t kSlots = LeaderboardManager::RankSlot;
// A result reply must carry blocks 0 to 4; a sixth block with the verdicts is optional.
constexpr int kResultBlocks = 5;

// The result screen's boards, when the scene has them (the manager also runs without a screen).
LeaderboardUI* Screen() { return LeaderboardUI::Peek() ? &LeaderboardUI::Instance() : nullptr; }

const std::string& MyName() { return AccountManager::Instance().myName; }

// The player's row: named after the account, and never one of a fresh install's placeholder rows (whose
// names are in the default-name form a real account may have).
bool IsMine(const LeaderboardRecord& row) {
    return row.name == MyName() && row.playerId != LeaderboardManager::kPlaceholderId;
}
const std::string& SessionKey() { return AccountManager::Instance().sekey; }

bool InternetReachable() {
    auto* app = engine::World::Current().FindService<engine::Application>();
    return app && app->internetReachability() != engine::NetworkReachability::NotReachable;
}

// Prefs key of one field of one row: "record", "_score" and 2 give "record_score2".
std::string Key(std::string_view prefix, std::string_view field, std::size_t row) {
    std::string key(prefix);
    key += field;
    key += std::to_string(row);
    return key;
}

}  // namespace

// ---- loading and storing

void LeaderboardManager::Awake() {
    engine::Prefs& prefs = engine::PlayerPrefs();
    lastHighRank = prefs.GetInt(kLastHighRankKey, kNoRank);
    lastTotalRank = prefs.GetInt(kLastTotalRankKey, kNoRank);
    LoadBoard(records, "record", 1300000, 100000);
    LoadBoard(totals, "total", 3000000, 1000000);
    if (LeaderboardUI* screen = Screen()) screen->UpdateDisplay();

    AccountManager& account = AccountManager::Instance();
    // Both a login and a rename can change the account's name, and the stored rows must follow it
    // because IsMine finds the player by name.
    loginToken_ = account.OnLoginSuccess.Subscribe([this](const std::string&) { SyncName(); });
    nameToken_ = account.OnNameChanged.Subscribe([this](const std::string&) { SyncName(); });
    // The last ranks belong to the session that ended; once they are reset, the arrows no longer
    // compare with them.
    expireToken_ = account.OnSessionExpire.Subscribe([this](const std::string&) {
        lastHighRank = kNoRank;
        lastTotalRank = kNoRank;
        StoreLastRanks();
    });
}

void LeaderboardManager::OnDestroy() {
    if (AccountManager::Peek()) {
        AccountManager& account = AccountManager::Instance();
        account.OnLoginSuccess.Unsubscribe(loginToken_);
        account.OnNameChanged.Unsubscribe(nameToken_);
        account.OnSessionExpire.Unsubscribe(expireToken_);
    }
    // The ranks on the boards now become the base for the arrows after the next load.
    UpdateLastRank();
}

void LeaderboardManager::LoadBoard(std::vector<LeaderboardRecord>& board, std::string_view prefix,
                                   std::uint64_t firstScore, std::uint64_t step) {
    const engine::Prefs& prefs = engine::PlayerPrefs();
    board.clear();
    for (std::size_t i = 0; i < kSlots; ++i) {
        const bool last = i + 1 == kSlots;
        LeaderboardRecord row;
        row.rank = prefs.GetInt(Key(prefix, "_rank", i), static_cast<int>(i) + 1);
        row.playerId = prefs.GetString(Key(prefix, "_id", i));
        row.name = prefs.GetString(Key(prefix, "_name", i));
        // A missing name key means a slot never written, while an existing empty name marks a row
        // that SaveRecords blanked. The first gets a default row, the second is skipped below, so
        // a board can load shorter than kSlots.
        if (!prefs.HasKey(Key(prefix, "_name", i))) {
            // A fresh install: the top three are placeholders until the server's board arrives; the last
            // row becomes the player's.
            row.name = "Tobble " + std::to_string(RankSlot - static_cast<int>(i) + 1099999);
            if (!last) row.playerId = std::string(kPlaceholderId);
        }
        // The defaults step down from the top: 1300000, 1200000 and 1100000 for best scores,
        // 3000000, 2000000 and 1000000 for totals, with 0 in the last slot.
        const std::uint64_t defaultScore = last ? 0 : firstScore - step * i;
        // Scores are kept as decimal text, as they are 64-bit values; text that does not parse
        // gives the slot's default.
        const std::string stored = prefs.GetString(Key(prefix, "_score", i), std::to_string(defaultScore));
        row.score = LeaderboardText::ParseScore(stored).value_or(defaultScore);
        // A last row with score 0 is unranked, whatever rank its slot number or the prefs gave it.
        if (last && row.score == 0) row.rank = kNoRank;
        if (row.name.empty()) continue;
        board.push_back(std::move(row));
    }
}

void LeaderboardManager::SaveRecords() {
    engine::Prefs& prefs = engine::PlayerPrefs();
    const auto write = [&prefs](const std::vector<LeaderboardRecord>& board, std::string_view prefix, std::size_t i) {
        if (i >= board.size()) {
            // No row there now: a later load must not bring back what stood there before.
            prefs.SetString(Key(prefix, "_name", i), "");
            return;
        }
        const LeaderboardRecord& row = board[i];
        prefs.SetInt(Key(prefix, "_rank", i), row.rank);
        prefs.SetString(Key(prefix, "_id", i), row.playerId);
        prefs.SetString(Key(prefix, "_name", i), row.name);
        prefs.SetString(Key(prefix, "_score", i), std::to_string(row.score));
    };
    // Fixed slots are written, whatever the board's size: rows past kSlots are not stored and
    // missing ones are blanked.
    for (std::size_t i = 0; i < kSlots; ++i) {
        write(records, "record", i);
        write(totals, "total", i);
    }
    prefs.SetString(kPlayerNameKey, MyName());
    prefs.Save();
}

void LeaderboardManager::StoreLastRanks() {
    engine::Prefs& prefs = engine::PlayerPrefs();
    prefs.SetInt(kLastHighRankKey, lastHighRank);
    prefs.SetInt(kLastTotalRankKey, lastTotalRank);
    prefs.Save();
}

void LeaderboardManager::UpdateLastRank() {
    // On a shorter board the last row need not be the player's, so the earlier rank stays.
    if (records.size() >= kSlots) lastHighRank = records.back().rank;
    if (totals.size() >= kSlots) lastTotalRank = totals.back().rank;
    StoreLastRanks();
}

void LeaderboardManager::SyncName() {
    const std::string& name = MyName();
    for (std::vector<LeaderboardRecord>* board : {&records, &totals}) {
        if (board->size() < kSlots) continue;
        LeaderboardRecord& last = board->back();
        last.name = name;
        // A player within the top rows stands twice, there and in the last row; with rank 2 the
        // row at index 1 is renamed as well.
        if (last.rank >= 1 && last.rank <= RankSlot - 1) (*board)[static_cast<std::size_t>(last.rank - 1)].name = name;
    }
    SaveRecords();
}

// ---- queries

const LeaderboardRecord* LeaderboardManager::MyRow(const std::vector<LeaderboardRecord>& board) const {
    // The first match from the top is taken, so a player standing twice is found in the upper row.
    // The pointer goes into the board and is no longer valid once its rows are replaced.
    for (const LeaderboardRecord& row : board)
        if (IsMine(row)) return &row;
    return nullptr;
}

int LeaderboardManager::MyPosition(const std::vector<LeaderboardRecord>& board) const {
    const LeaderboardRecord* row = MyRow(board);
    // The distance from the board's first row gives the place: index 2 is place 3. A player
    // without a row counts as standing in the last slot.
    return row ? static_cast<int>(row - board.data()) + 1 : RankSlot;
}

std::uint64_t LeaderboardManager::MyHighscore() const {
    const LeaderboardRecord* row = MyRow(records);
    return row ? row->score : 0;
}

std::uint64_t LeaderboardManager::MyTotalscore() const {
    const LeaderboardRecord* row = MyRow(totals);
    return row ? row->score : 0;
}

int LeaderboardManager::MyHighRank() const {
    const LeaderboardRecord* row = MyRow(records);
    return row ? row->rank : 0;
}

int LeaderboardManager::MyTotalRank() const {
    const LeaderboardRecord* row = MyRow(totals);
    return row ? row->rank : 0;
}

const LeaderboardRecord* LeaderboardManager::GetWorldRecord(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < records.size() ? &records[static_cast<std::size_t>(index)]
                                                                          : nullptr;
}

const LeaderboardRecord* LeaderboardManager::GetTotalRecord(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < totals.size() ? &totals[static_cast<std::size_t>(index)]
                                                                         : nullptr;
}

namespace {

int ArrowIndex(const std::vector<LeaderboardRecord>& board, int lastRank) {
    // The last row is read as the player's, so a short board shows no arrow, nor does an unchanged
    // rank.
    if (board.size() < kSlots || board.back().rank == lastRank) return -1;
    // A larger rank number is a worse place: from 12 to 9 gives 0, from 12 to 15 gives 1.
    return board.back().rank >= lastRank ? 1 : 0;
}

}  // namespace

int LeaderboardManager::GetHighRankArrowIndex() const { return ArrowIndex(records, lastHighRank); }
int LeaderboardManager::GetTotalRankArrowIndex() const { return ArrowIndex(totals, lastTotalRank); }

int LeaderboardManager::CurrentTimestamp() {
    return static_cast<int>(engine::World::Current().clock().Now());
}

// ---- server boards

void LeaderboardManager::HandleHighscoreData(std::string_view text) { HandleBoardData(records, text); }
void LeaderboardManager::HandleTotalscoreData(std::string_view text) { HandleBoardData(totals, text); }

void LeaderboardManager::HandleBoardData(std::vector<LeaderboardRecord>& board, std::string_view text) {
    // An empty reply keeps the board that is already there.
    if (text.empty()) return;
    LeaderboardText::Board parsed = LeaderboardText::Parse(text);
    board = std::move(parsed.rows);
    // The server ends every board with the player's own row; only a board without one gets a row for the
    // player (unranked, score 0), so the player never stands twice.
    const std::string& name = MyName();
    const bool hasMine = std::any_of(board.begin(), board.end(), [&name](const LeaderboardRecord& r) { return r.name == name; });
    // With three rows and none of them the player's, the added one becomes the fourth and last,
    // where the rank code looks for it.
    if (board.size() == kSlots - 1 && !hasMine) {
        LeaderboardRecord mine;
        mine.name = MyName();
        board.push_back(std::move(mine));
    }
    // The last ranks are not touched here, so the arrow can show the move from the stored rank to
    // the new one.
    SaveRecords();
}

void LeaderboardManager::GetScoreFromServer() { FetchBoard(false); }
void LeaderboardManager::GetTotalFromServer() { FetchBoard(true); }

void LeaderboardManager::FetchBoard(bool total) {
    // Each board has its own flag, so both can load at once while a second request for the same
    // board is dropped.
    bool& loading = total ? isLoadingTotal : isLoading;
    if (loading) return;
    LeaderboardUI* screen = Screen();
    if (!InternetReachable()) {
        if (screen) screen->ShowNoNetwork();
        return;
    }
    const std::string& sekey = SessionKey();
    if (sekey.empty()) {
        if (screen) screen->ShowNetworkError(std::string(kNoSession), std::nullopt);
        return;
    }
    // Set after the checks, since the early returns above start no routine that would clear it.
    loading = true;
    engine::HttpRequest request = ServerRequest::Create(
        AccountManager::Instance().ServerRoot(), total ? ServerRoutes::PlayerTotalRank : ServerRoutes::PlayerHighRank,
        {sekey});
    StartRoutine(FetchRoutine(std::move(request), total));
}

engine::Routine LeaderboardManager::FetchRoutine(engine::HttpRequest request, bool total) {
    // The request was moved into the coroutine, so it outlives FetchBoard. The flag is cleared
    // before the reply is judged, so a failed fetch can be tried again.
    co_await request.Send();
    (total ? isLoadingTotal : isLoading) = false;
    const ServerReply reply = ServerReply::Of(request);
    if (reply.isTransportFailure()) {
        engine::Log::Warning(reply.TransportWarning());
        if (LeaderboardUI* screen = Screen()) screen->ShowNetworkError(reply.engineError(), std::nullopt);
        co_return;
    }
    const std::string board = EncryptTool::Decode(reply.text(), "");
    if (total)
        HandleTotalscoreData(board);
    else
        HandleHighscoreData(board);
}

// ---- the result of a run

void LeaderboardManager::ResultHandle(std::uint64_t highScore, const std::string& highData, const std::string& highLog,
                                      std::uint64_t totalScore, const std::string& totalData,
                                      const std::string& saveData, ResultHandler onComplete) {
    const std::string& sekey = SessionKey();
    // Cleared at the start, so an upload that fails leaves no verdicts of an earlier one.
    lastBestCounted = lastTotalCounted = lastBestDropped = false;
    if (!InternetReachable() || sekey.empty()) {
        if (LeaderboardUI* screen = Screen()) screen->ShowNoNetwork();
        onComplete(false, "", "", "", 0);
        return;
    }
    const std::string high = std::to_string(highScore);
    const std::string total = std::to_string(totalScore);
    // A recording goes only with the run text it proves, and makes the request a form: it is tens of KB.
    const std::string_view log = highData.empty() ? std::string_view() : std::string_view(highLog);
    // Both forms carry the same seven values in the same order; an empty log still holds its
    // place.
    engine::HttpRequest request =
        log.empty() ? ServerRequest::Create(AccountManager::Instance().ServerRoot(), ServerRoutes::PlayerResult,
                                            {sekey, high, highData, log, total, totalData, saveData})
                    : ServerRequest::CreateForm(AccountManager::Instance().ServerRoot(), ServerRoutes::PlayerResult,
                                                {sekey, high, highData, log, total, totalData, saveData});
    StartRoutine(ResultRoutine(std::move(request), std::move(onComplete)));
}

engine::Routine LeaderboardManager::ResultRoutine(engine::HttpRequest request, ResultHandler onComplete) {
    co_await request.Send();
    const ServerReply reply = ServerReply::Of(request);
    if (reply.isTransportFailure()) {
        engine::Log::Warning(reply.TransportWarning());
        if (LeaderboardUI* screen = Screen()) screen->ShowNetworkError(reply.engineError(), std::nullopt);
        onComplete(false, "", "", "", 0);
        co_return;
    }
    // HandleResultText returns false just when it has not called the handler, so the handler runs
    // once per finished upload.
    if (!HandleResultText(EncryptTool::Decode(reply.text(), ""), onComplete)) onComplete(false, "", "", "", 0);
}

bool LeaderboardManager::HandleResultText(std::string_view plain, const ResultHandler& onComplete) {
    if (plain.empty()) return false;
    const std::vector<std::string_view> blocks = engine::Split(plain, '\r');
    // The count is checked before the boards are touched, so a reply with too few blocks changes
    // neither of them.
    if (blocks.size() < kResultBlocks) return false;
    HandleHighscoreData(blocks[0]);
    HandleTotalscoreData(blocks[1]);
    // Block 5: "best;total", each 0 nothing sent, 1 counted (the best verified by its replay when its
    // recording came), 2 counted before, 3 counted unverified, -1 refused; for the best also -2 its replay
    // did not end as sent, -3 content the server cannot replay, -4 a recording over the caps or unreadable
    // (all three never count: the pending best is dropped and the player told), -5 the server could not check
    // it now (it stays pending and goes again with the next upload).
    lastBestCounted = lastTotalCounted = true;
    // A reply without the verdict block counts as accepted.
    lastBestDropped = false;
    if (blocks.size() > kResultBlocks) {
        const std::vector<std::string_view> verdicts = engine::Split(blocks[kResultBlocks], ';');
        const std::string_view best = verdicts[0];
        // For "-3;1" the best is dropped and not counted while the total counts; for "-5;1" the
        // best is neither counted nor dropped.
        lastBestDropped = best == "-2" || best == "-3" || best == "-4";
        lastBestCounted = !best.starts_with('-');
        lastTotalCounted = verdicts.size() < 2 || verdicts[1] != "-1";
        if (best == "-1") engine::Log::Warning("player/result: the best score was refused");
        if (best == "-5") engine::Log::Warning("player/result: the server could not check the best score now; it goes again");
        if (lastBestDropped) {
            // The code is also the key of the localised text, such as "player/result -3".
            const std::string code = "player/result " + std::string(best);
            engine::Log::Warning(code + ": the best score will not be counted; it stays on this device");
            std::optional<std::string> text;
            if (TarnCore::Common::LocalizationManagerCore::Peek())
                text = TarnCore::Common::LocalizationManagerCore::Instance().GetStringNonAsync(code);
            if (text && text->empty()) text.reset();
            if (LeaderboardUI* screen = Screen()) screen->ShowNetworkError(code, text);
        }
        if (!lastTotalCounted) engine::Log::Warning("player/result: the total was refused");
    }
    // The total is read from the last piece but one: "a", "500" and "" give 500. With fewer than
    // two pieces, or a piece that does not parse, it is 0.
    const std::vector<std::string_view> lines = engine::Split(blocks[4], '\n');
    const std::uint64_t newTotal =
        lines.size() >= 2 ? LeaderboardText::ParseScore(lines[lines.size() - 2]).value_or(0) : 0;
    onComplete(true, std::string(blocks[2]), std::string(blocks[3]), std::string(blocks[4]), newTotal);
    return true;
}

// ---- local rank checks

void LeaderboardManager::UpdateBoard(std::vector<LeaderboardRecord>& board, LeaderboardRecord row) {
    // The player may hold two rows, an upper one and the last; both go, so the old score cannot
    // compete with the new one.
    std::erase_if(board, [](const LeaderboardRecord& r) { return IsMine(r); });
    board.push_back(std::move(row));
    const std::size_t added = board.size() - 1;

    // Sort positions rather than rows, so the new row can be found afterwards; ties keep their order.
    std::vector<std::size_t> order(board.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Higher scores come first; equal scores go by the smaller playerId.
    std::stable_sort(order.begin(), order.end(), [&board](std::size_t a, std::size_t b) {
        if (board[a].score != board[b].score) return board[a].score > board[b].score;
        return board[a].playerId < board[b].playerId;
    });
    if (order.size() > kSlots) order.resize(kSlots);
    std::vector<LeaderboardRecord> sorted;
    sorted.reserve(kSlots);
    std::size_t addedAt = order.size();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == added) addedAt = i;
        // Copied, not moved, because board[added] is still read below when the new row was cut off
        // by the resize.
        sorted.push_back(board[order[i]]);
    }
    // The last slot is left out, as a player's row landing there keeps the rank it came with.
    for (std::size_t i = 0; i < sorted.size() && i < kSlots - 1; ++i) sorted[i].rank = static_cast<int>(i) + 1;

    // The new row also stands as the player's row, with the rank it now has.
    LeaderboardRecord mine = addedAt < sorted.size() ? sorted[addedAt] : board[added];
    // With others at 900, 800 and 700 and the player at 850, the sorted scores are 900, 850, 800,
    // 700; the last gives way to a copy of the player's row with rank 2. A shorter list gets the
    // copy appended instead.
    if (sorted.size() < kSlots)
        sorted.push_back(std::move(mine));
    else
        sorted[kSlots - 1] = std::move(mine);
    board = std::move(sorted);
    SaveRecords();
}

// The two boards are checked alike; they differ in which values they keep and, once the player passes a
// row, in the rank and the old score the screen's effect starts from: the best-score board keeps the row's
// rank and counts up from the player's own best, the total board takes the place it reached and counts up
// from the score it passed.
struct LeaderboardManager::BoardCheck {
    std::vector<LeaderboardRecord> LeaderboardManager::*board;
    std::uint64_t LeaderboardManager::*last;
    std::string LeaderboardManager::*thirdName;
    std::string LeaderboardManager::*thirdScore;
    void (LeaderboardUI::*updateDisplay)();
    // Takes the place reached, the new score, the place left and the old score, in that order.
    void (LeaderboardUI::*prepareRank)(int, std::uint64_t, int, std::uint64_t);
    bool totals;
};

void LeaderboardManager::CheckHighscoreReach(std::uint64_t score) {
    static constexpr BoardCheck kBest{&LeaderboardManager::records,        &LeaderboardManager::lastScore,
                                      &LeaderboardManager::lastThirdName,  &LeaderboardManager::lastThirdScore,
                                      &LeaderboardUI::UpdateHighDisplay,   &LeaderboardUI::PrepareHighRank,
                                      false};
    CheckReach(kBest, score);
}

void LeaderboardManager::CheckTotalscoreReach(std::uint64_t score) {
    static constexpr BoardCheck kTotal{&LeaderboardManager::totals,            &LeaderboardManager::lastTotal,
                                       &LeaderboardManager::lastThirdTotalName, &LeaderboardManager::lastThirdTotalScore,
                                       &LeaderboardUI::UpdateTotalDisplay,      &LeaderboardUI::PrepareTotalRank,
                                       true};
    CheckReach(kTotal, score);
}

void LeaderboardManager::CheckReach(const BoardCheck& check, std::uint64_t score) {
    std::vector<LeaderboardRecord>& board = this->*check.board;
    this->*check.last = score;
    // The third row is noted before UpdateBoard can push it down.
    if (board.size() > 2) {
        this->*check.thirdName = board[2].name;
        this->*check.thirdScore = NumberFormat::Grouped(board[2].score);
    }
    LeaderboardUI* screen = Screen();
    const std::string& name = MyName();
    // The walk goes from the top, and the first row that is the player's or has a lower score
    // decides. An equal score does not pass another player's row.
    for (std::size_t i = 0; i < board.size(); ++i) {
        const LeaderboardRecord& row = board[i];
        const bool mine = row.name == name;
        if (!mine && row.score >= score) continue;
        // The player's own row is already as good, so the board is just redrawn.
        if (mine && row.score >= score) {
            if (screen) (screen->*check.updateDisplay)();
            return;
        }
        // A better score on the player's own row, or a score that passes this row.
        const int place = mine ? RankSlot : static_cast<int>(i) + 1;
        const int from = mine ? RankSlot : MyPosition(board);
        // For a board of 900, 700, 600 and the player's 500, a score of 800 stops at 700: place 2,
        // from 4, with old 500 on the best-score board and 700 on the total board. The values are
        // read before UpdateBoard, which replaces the rows that row refers to.
        const std::uint64_t old = check.totals ? row.score : MyHighscore();
        LeaderboardRecord updated;
        updated.rank = !mine && check.totals ? static_cast<int>(i) + 1 : row.rank;
        updated.name = name;
        updated.score = score;
        UpdateBoard(board, std::move(updated));
        if (screen) {
            (screen->*check.updateDisplay)();
            (screen->*check.prepareRank)(place, score, from, old);
        }
        return;
    }
    // Reached when the board is empty, or when its rows all belong to others with scores at least
    // as high.
    if (screen) (screen->*check.updateDisplay)();
}

}  // namespace TarnCore::Leaderboard
