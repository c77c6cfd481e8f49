/*
 * Answers the friend routes: the session is resolved to a player, texts are checked, and the store
 * is asked to make the change, whose FriendChange result becomes the reply. Limits, expiry and
 * duplicates are decided in the store, which is handed the current time, the cutoff for pending
 * requests and the limits. Where a request counts against the day's allowance, that count comes
 * after the checks made here and just before the store call.
 */
#include "server/services/friend_service.h"

#include <algorithm>
#include <chrono>

#include "server/services/account_service.h"
#include "server/services/board_service.h"
#include "server/services/friend_texts.h"
#include "server/services/name_rules.h"
#include "server/services/save_records.h"
#include "server/services/secure_random.h"

namespace server {
namespace {

std::string Error(int code) { return "-" + std::to_string(code); }

std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Several results share a reply: a request that ended in friendship is a plain success, and a full
// friend list and too many requests out both give "-7".
std::string Reply(FriendChange change) {
    switch (change) {
        case FriendChange::Done:
        case FriendChange::BecameFriends: return "0";
        case FriendChange::NotFound: return Error(FriendService::kNotFound);
        case FriendChange::Expired: return Error(FriendService::kExpired);
        case FriendChange::AlreadyFriends: return Error(FriendService::kAlreadyFriends);
        case FriendChange::AlreadySent: return Error(FriendService::kAlreadySent);
        case FriendChange::TooManyFriends:
        case FriendChange::TooManySent: return Error(FriendService::kListFull);
        case FriendChange::TargetFull: return Error(FriendService::kTheirListFull);
    }
    // Reached only by a value outside the cases above; it is answered as a refusal, not as
    // success.
    return Error(FriendService::kNotFound);
}

// Quotes are escaped too, so the result can stand in an attribute as well as in text. Each input
// character is looked at once, so the "&" of an inserted entity is not escaped again.
std::string EscapeHtml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// Title and body go in unchanged: the caller must have escaped any text that comes from a player
// or a request.
std::string PageOf(std::string_view title, std::string_view body) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
           std::string(title) +
           "</title><style>body{font-family:sans-serif;text-align:center;margin:3em 1em;background:#e8f4fb;color:#123}"
           ".code{font-size:2.5em;letter-spacing:.15em;font-weight:bold}a.open{display:inline-block;margin-top:1em;"
           "padding:.6em 1.4em;background:#1a73c9;color:#fff;border-radius:.4em;text-decoration:none}</style></head>"
           "<body>" +
           std::string(body) + "</body></html>\n";
}

}  // namespace

// Config, store, accounts and floods are kept as references and must outlive the service. An empty
// clock falls back to the system time.
FriendService::FriendService(const ServerConfig& config, Store& store, AccountService& accounts, FloodGuard& floods,
                             Clock clock)
    : config_(config),
      store_(store),
      accounts_(accounts),
      floods_(floods),
      clock_(clock ? std::move(clock) : Clock(&SystemNow)),
      words_(config.wordFilterFile) {}

// Makes no session check itself; the caller must already know that the player may see this list.
std::string FriendService::ListText(std::int64_t playerId) {
    return FriendTexts::ListText(Now(), store_.FriendRelations(playerId, kMaxListRows));
}

std::string FriendService::List(std::string_view sekey) {
    const auto player = accounts_.SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    return ListText(player->id);
}

// Sets `refusal` only when it returns none.
std::optional<std::string> FriendService::CheckedComment(std::string_view comment, std::string& refusal) {
    const auto text = FriendTexts::ReadComment(comment);
    if (!text) {
        refusal = Error(kTextInvalid);
        return std::nullopt;
    }
    // The other player reads the comment: the refused words of names hold for it too.
    auto word = words_.Find(*text);
    // The second search runs on the name key of the comment. When there is no key it falls back to
    // the text itself, which just repeats the first search.
    if (!word) word = words_.Find(NameRules::Key(*text).value_or(*text));
    if (word) {
        // This reply is the word alone, without "-" and a number, so Add and Resend can answer
        // something other than "0" or a code.
        refusal = *word;
        return std::nullopt;
    }
    return text;
}

std::string FriendService::Add(std::string_view sekey, std::string_view code, std::string_view comment) {
    const auto player = accounts_.SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    std::string refusal;
    const auto text = CheckedComment(comment, refusal);
    if (!text) return refusal;
    const auto friendCode = FriendTexts::ReadFriendCode(code);
    // Text that cannot be a code skips the lookup and gets the same answer as a code nobody has.
    const auto target = friendCode ? store_.PlayerByFriendCode(*friendCode) : std::nullopt;
    if (!target) return Error(kNotFound);
    if (target->id == player->id) return Error(kOwnCode);
    // Asking also counts, so this stands after the other checks: a bad comment, an unknown code or
    // the player's own code costs nothing of the day's allowance. A request the store then
    // refuses, such as one already sent, has been counted.
    if (!floods_.AllowFriendRequest(player->id, config_.friends.requestsPerDay)) return Error(kTooManyToday);
    return Reply(store_.RequestFriend({player->id, target->id, *text, Now(), PendingSince(), config_.friends.limits}));
}

// Each round creates an account, lets it send a request to the player and accepts that request for
// the player, so the friend limits apply as they do to real requests. The flood guard is not
// asked.
std::string FriendService::AddTestFriends(std::string_view sekey) {
    const auto player = accounts_.SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    int added = 0;
    for (int i = 0; i < kTestFriends; ++i) {
        std::optional<std::int64_t> id;
        // A drawn code may be taken already, in which case no id comes back; up to eight codes are
        // tried before giving up.
        for (int attempt = 0; attempt < 8 && !id; ++attempt) id = store_.CreateTestPlayer(SecureRandom::FriendCode(), Now());
        if (!id) throw std::runtime_error("no free friend code");
        const FriendChange sent = store_.RequestFriend({*id, player->id, "", Now(), PendingSince(), config_.friends.limits});
        // The account of a round that stops here is not counted in the reply, but it still exists
        // until the test accounts are deleted.
        if (sent != FriendChange::Done) break;
        if (store_.AcceptFriend(player->id, *id, PendingSince(), config_.friends.limits.maxFriends, Now()) !=
            FriendChange::Done)
            break;
        ++added;
    }
    return std::to_string(added);
}

std::string FriendService::DeleteTestAccounts() { return std::to_string(store_.DeleteTestPlayers()); }

std::string FriendService::Confirm(std::string_view sekey, std::int64_t target) {
    const auto player = accounts_.SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    // The cutoff is a week before now: at time 1000000 it is 395200, and the store judges the
    // request's age against it.
    return Reply(store_.AcceptFriend(player->id, target, PendingSince(), config_.friends.limits.maxFriends, Now()));
}

std::string FriendService::End(std::string_view sekey, std::int64_t target, FriendEnding ending) {
    const auto player = accounts_.SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    return store_.EndFriendRelation(player->id, target, ending) ? "0" : Error(kNotFound);
}

std::string FriendService::Resend(std::string_view sekey, std::int64_t target, std::string_view comment) {
    const auto player = accounts_.SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    std::string refusal;
    const auto text = CheckedComment(comment, refusal);
    if (!text) return refusal;
    if (!floods_.AllowFriendRequest(player->id, config_.friends.requestsPerDay)) return Error(kTooManyToday);
    // The relation is expected to exist already, so only the limit on requests out is passed, not
    // the full set that Add gives.
    return Reply(store_.ResendFriendRequest(player->id, target, *text, Now(), PendingSince(),
                                            config_.friends.limits.maxPendingSent));
}

std::string FriendService::Nickname(std::string_view sekey, std::int64_t target, std::string_view name) {
    const auto player = accounts_.SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    const auto nickname = FriendTexts::ReadNickname(name);
    if (!nickname) return Error(kTextInvalid);
    // Unlike a comment, a nickname is not searched for refused words here.
    return store_.SetFriendNickname(player->id, target, *nickname) ? "0" : Error(kNotFound);
}

std::string FriendService::Board(BoardKind kind, std::string_view sekey) {
    const auto player = accounts_.SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    std::vector<BoardRow> rows;
    // Only the player's own row is used from this answer; the friends' rows are built below from
    // their relations.
    rows.push_back(store_.PlayerBoardOf(kind, player->id, 0).mine);
    for (const FriendRelation& r : store_.FriendRelations(player->id, kMaxListRows)) {
        // Status 1 is an accepted relation, whichever side sent the request; pending ones stay off
        // the board. They still take up places among the kMaxListRows relations fetched.
        if (r.status != 1) continue;
        BoardRow row;
        row.playerId = r.otherId;
        row.name = r.name;
        row.score = kind == BoardKind::Best ? r.bestScore : r.totalScore;
        rows.push_back(std::move(row));
    }
    // Higher scores first; equal scores in the order of the accounts, as on the world boards.
    std::sort(rows.begin(), rows.end(), [](const BoardRow& a, const BoardRow& b) {
        // std::sort does not keep the order of equal elements, so the account number settles ties
        // and the board comes out the same each time.
        return a.score != b.score ? a.score > b.score : a.playerId < b.playerId;
    });
    // Ranks are places in this list and replace whatever rank the player's own row came with.
    // Equal scores do not share one: 50, 50, 40 are ranked 1, 2, 3.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].rank = static_cast<int>(i) + 1;
    return BoardService::RowsText(rows);
}

std::optional<std::string> FriendService::Picture(std::int64_t playerId) {
    const auto player = store_.PlayerById(playerId);
    // A negative avatar number marks an uploaded picture; zero and above are built-in ones, which
    // have no bytes to send.
    if (!player || player->avatar >= 0) return std::nullopt;
    const auto jpeg = store_.AvatarPicture(playerId);
    if (!jpeg || jpeg->empty()) return std::nullopt;
    return ServerBase64(*jpeg);
}

FriendService::Page FriendService::SharePage(std::string_view code) {
    const auto friendCode = FriendTexts::ReadFriendCode(code);
    const auto player = friendCode ? store_.PlayerByFriendCode(*friendCode) : std::nullopt;
    if (!player) {
        // Cut before escaping, since a cut afterwards could split an entity such as "&amp;". The
        // limit also keeps a long request from being echoed whole.
        const std::string shown = EscapeHtml(code.substr(0, 32));
        return {false, PageOf("Friend code not found",
                              "<h1>Friend code not found</h1><p id=\"missing\">No player has the friend code <b>" + shown +
                                  "</b>. Ask your friend for their code again: it changes when they make a new one.</p>")};
    }
    const std::string shownCode = EscapeHtml(player->friendCode);
    // Players choose their names, so the name is escaped like the code; a player without one is
    // shown under the default name for the number.
    const std::string name = EscapeHtml(player->name.empty() ? NameRules::DefaultName(player->id) : player->name);
    return {true, PageOf("Friend code " + shownCode,
                         "<h1>" + name + " invites you to play</h1><p>Friend code</p><p class=\"code\" id=\"code\">" +
                             shownCode + "</p><p><a class=\"open\" id=\"open\" href=\"floebolt:///?code=" + shownCode +
                             "\">Open in the game</a></p><p>Or enter the code in the game's friends screen.</p>")};
}

}  // namespace server
