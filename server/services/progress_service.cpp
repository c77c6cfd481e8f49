/*
 * Each operation first turns the session key into a player, then reads or merges that player's
 * data in the store and answers with text. Uploads pass through the parsers of progress_texts
 * before the store is touched, and replies are built by its formatters. Refusals are negative
 * numbers.
 */
#include "server/services/progress_service.h"

#include <chrono>

#include "engine/crypto/payload_cipher.h"
#include "server/services/progress_texts.h"

namespace server {
namespace {

// Code 1 goes out as "-1", code 2 as "-2".
std::string Error(int code) { return "-" + std::to_string(code); }

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

ProgressService::ProgressService(const ServerConfig& config, Store& store, AccountService& accounts)
    : config_(config), store_(store), accounts_(accounts) {}

std::string ProgressService::Flags(std::string_view sekey, int /*version*/) {
    const auto player = accounts_.SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    // Version 3 with flag 0 at 2 and flag 1000 at 1 replies "3", a line break, then "0,2;1000,1".
    return std::to_string(player->flagVersion) + "\n" + FormatFlagList(store_.PlayerFlags(player->id));
}

std::string ProgressService::AddFlags(std::string_view sekey, std::string_view data) {
    const auto player = accounts_.SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    // Bounds the work before deciphering. Twice the plain limit leaves room for a ciphered text
    // longer than its content; ParseFlagList applies the plain limit itself.
    if (data.size() > kMaxProgressText * 2) return Error(kDataInvalid);
    const engine::PayloadCipher cipher(config_.cipher, engine::TextBytes::Utf8);
    const std::string plain = cipher.Decode(data, config_.flagDataKey);
    // The empty list enciphers to a text of its own: any other text that deciphers to nothing is foreign.
    if (plain.empty() && data != cipher.Encode("", config_.flagDataKey)) return Error(kDataInvalid);
    // An empty list is a valid result and goes on to the merge; only a missing one is an error.
    const auto entries = ParseFlagList(plain);
    if (!entries) return Error(kDataInvalid);
    return std::to_string(store_.MergePlayerFlags(player->id, *entries, Now()));
}

std::string ProgressService::Equipment(std::string_view sekey) {
    const auto player = accounts_.SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    // Starts with every page present and empty, so a player who owns nothing still gets all six
    // parts, ";;;;;". Rows with a page outside the range are left out, as they would index past
    // the array.
    OwnedItems items;
    for (const auto& [page, item] : store_.PlayerEquipment(player->id))
        if (page >= 0 && page < kEquipPages) items[static_cast<std::size_t>(page)].push_back(item);
    return FormatOwnedItems(items);
}

std::string ProgressService::AddEquipment(std::string_view sekey, std::string_view data) {
    const auto player = accounts_.SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    const auto items = ParseOwnedItems(data);
    if (!items) return Error(kDataInvalid);
    std::vector<std::pair<int, int>> owned;
    // Flattens the pages into page and item pairs for the store: "5,7;;1;;;" becomes (0,5), (0,7)
    // and (2,1).
    for (int page = 0; page < kEquipPages; ++page)
        for (int item : (*items)[static_cast<std::size_t>(page)]) owned.emplace_back(page, item);
    store_.AddPlayerEquipment(player->id, owned, Now());
    return "0";
}

}  // namespace server
