#include "server/services/board_service.h"

#include <charconv>
#include <chrono>
#include <limits>

#include "server/services/account_service.h"
#include "server/services/save_records.h"
#include "server/services/secure_random.h"

namespace server {
namespace {

constexpr std::size_t kSplicePosition = 32;   // where the end time's digits sit in a run text
constexpr std::size_t kMaxTimeDigits = 11;    // a sign and ten digits
constexpr std::size_t kRunFields = 9;         // fish, big fish, bonus, snow, account, end time, score, udid, dist
constexpr std::size_t kMaxTextLength = 4096;  // a run or total text is a few dozen characters
constexpr std::uint64_t kMaxStoredScore = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

template <class T>
std::optional<T> WholeNumber(std::string_view text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// One digest for everything an upload carries, each part with its length so no two uploads share one.
std::string UploadDigest(std::uint64_t highscore, std::string_view highdata, std::uint64_t totalscore,
                         std::string_view totaldata, std::string_view savedata) {
    const std::string high = std::to_string(highscore);
    const std::string total = std::to_string(totalscore);
    std::string all;
    for (std::string_view part : {std::string_view(high), highdata, std::string_view(total), totaldata, savedata}) {
        all += std::to_string(part.size());
        all += ':';
        all += part;
    }
    return Sha256Hex(all);
}

}  // namespace

BoardService::BoardService(const ServerConfig& config, Store& store, AccountService& accounts, Clock clock)
    : config_(config), store_(store), accounts_(accounts), clock_(clock ? std::move(clock) : Clock(&SystemNow)) {}

std::optional<std::int64_t> BoardService::CheckRunText(const engine::PayloadCipherKeys& keys, std::string_view highdata,
                                                       std::int64_t accountId, std::uint64_t score) {
    if (highdata.size() <= kSplicePosition || highdata.size() > kMaxTextLength) return std::nullopt;
    const engine::PayloadCipher cipher(keys, engine::TextBytes::Utf8);
    const std::string_view rest = highdata.substr(kSplicePosition);
    for (std::size_t digits = 1; digits <= kMaxTimeDigits && digits < rest.size(); ++digits) {
        const std::string_view time = rest.substr(0, digits);
        const auto endTime = WholeNumber<int>(time);
        if (!endTime || std::to_string(*endTime) != time) continue;  // only the form the game writes
        std::string ciphered(highdata.substr(0, kSplicePosition));
        ciphered.append(rest.substr(digits));
        if (ciphered.size() % 4 != 0) continue;
        const std::string plain = cipher.Decode(ciphered, time);
        if (plain.empty()) continue;
        const std::vector<std::string_view> fields = Split(plain, ',');
        if (fields.size() != kRunFields) return std::nullopt;
        const auto account = WholeNumber<std::int64_t>(fields[4]);
        const auto signedTime = WholeNumber<std::int64_t>(fields[5]);
        const auto runScore = WholeNumber<std::uint64_t>(fields[6]);
        if (!account || *account != accountId) return std::nullopt;     // another account's run
        if (!signedTime || *signedTime != *endTime) return std::nullopt;
        if (!runScore || *runScore != score) return std::nullopt;       // not the score sent
        return *endTime;
    }
    return std::nullopt;
}

bool BoardService::CheckTotalText(const engine::PayloadCipherKeys& keys, std::string_view totaldata,
                                  std::uint64_t totalscore) {
    if (totaldata.empty() || totaldata.size() > kMaxTextLength) return false;
    const engine::PayloadCipher cipher(keys, engine::TextBytes::Utf8);
    const std::string plain = cipher.Decode(totaldata, std::to_string(totalscore));
    const std::vector<std::string_view> fields = Split(plain, ',');
    if (fields.size() != 3 || !WholeNumber<int>(fields[0]) || !WholeNumber<int>(fields[1])) return false;
    const auto increment = WholeNumber<std::uint64_t>(fields[2]);
    return increment && *increment == totalscore;
}

std::string BoardService::RowsText(const std::vector<BoardRow>& rows) {
    std::string text;
    for (const BoardRow& row : rows) {
        text += std::to_string(row.rank);
        text += '\n';
        text += row.name;
        text += '\n';
        text += std::to_string(row.score);
        text += '\n';
    }
    return text;
}

std::string BoardService::PlayerBoardText(const PlayerBoard& board) {
    std::string text = RowsText(board.top);
    text += RowsText({board.mine});
    return text;
}

std::string BoardService::Result(std::string_view sekey, std::uint64_t highscore, std::string_view highdata,
                                 std::uint64_t totalscore, std::string_view totaldata, std::string_view savedata) {
    const auto player = accounts_.SessionPlayer(sekey);
    if (!player) return "-" + std::to_string(kNoSession);

    ResultUpload upload;
    upload.playerId = player->id;
    upload.now = Now();
    upload.digest = UploadDigest(highscore, highdata, totalscore, totaldata, savedata);
    if (highscore > 0 && highscore <= kMaxStoredScore && !highdata.empty()) {
        if (const auto endTime = CheckRunText(config_.cipher, highdata, player->id, highscore))
            upload.best = ResultUpload::Best{static_cast<std::int64_t>(highscore), *endTime};
    }
    if (totalscore > 0 && totalscore <= kMaxStoredScore && CheckTotalText(config_.cipher, totaldata, totalscore))
        upload.totalGain = static_cast<std::int64_t>(totalscore);
    const engine::PayloadCipher cipher(config_.cipher, engine::TextBytes::Utf8);
    const std::string plainSave = cipher.Decode(savedata, config_.saveDataKey);
    if (const auto save = ParseSaveUpload(plainSave)) {
        upload.save = save->lifetime;
        upload.saveDigest = Sha256Hex(plainSave);
    }

    const ResultOutcome outcome = store_.ApplyResult(upload, kTopRows);
    std::string reply = PlayerBoardText(outcome.bestBefore);
    reply += '\r';
    reply += PlayerBoardText(outcome.totalBefore);
    reply += '\r';  // the friend data: none from the boards
    reply += '\r';
    reply += PlayerBoardText(outcome.bestAfter);
    reply += '\r';
    reply += PlayerBoardText(outcome.totalAfter);
    return cipher.Encode(reply, "");
}

std::string BoardService::PlayerRank(BoardKind kind, std::string_view sekey) {
    const auto player = accounts_.SessionPlayer(sekey);
    if (!player) return "-" + std::to_string(kNoSession);
    const engine::PayloadCipher cipher(config_.cipher, engine::TextBytes::Utf8);
    return cipher.Encode(PlayerBoardText(store_.PlayerBoardOf(kind, player->id, kTopRows)), "");
}

std::string BoardService::List(BoardKind kind) { return RowsText(store_.TopOfBoard(kind, kListRows)); }

}  // namespace server
