// What the game sends on the board routes, made by hand for the server tests and the load test: accounts
// made through "player/create", signed run texts, total texts and save uploads in the shared cipher, and
// the query of a "player/result" upload.
#pragma once

#include <cstdint>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/crypto/payload_cipher.h"

namespace board_client {

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The values the game shares with the server.
struct Shared {
    engine::PayloadCipherKeys cipher;
    std::string saveDataKey;
};

// The shared values of a settings file (the source tree's content/settings.json).
inline Shared SharedConfig(const std::filesystem::path& settings) {
    const nlohmann::json json = nlohmann::json::parse(ReadText(settings));
    return {{json.at("cipherPassphrase").get<std::string>(), json.at("cipherMarker").get<std::string>()},
            json.at("saveDataKey").get<std::string>()};
}

inline std::string Encode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

// A URL-encoded form body: name=value pairs joined by "&".
inline std::string FormBody(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) body += (body.empty() ? "" : "&") + name + "=" + Encode(value);
    return body;
}

inline std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

class Client {
public:
    explicit Client(const Shared& shared) : shared_(shared) {}

    engine::PayloadCipher Cipher() const { return engine::PayloadCipher(shared_.cipher, engine::TextBytes::Utf8); }

    // The query of "player/create" for a new device.
    std::string CreateQuery(std::string_view udid) const {
        return "/?r=player/create&udid=" + Encode(udid) +
               "&savedata=" + Encode(Cipher().Encode("3;0;0;0;0;0;0;", shared_.saveDataKey));
    }

    // The game's signed run text: the nine fields under the end time, its digits after 32 characters. The
    // run ate big fish enough for its score over a distance that holds them.
    std::string RunText(std::int64_t accountId, int endTime, std::uint64_t score) const {
        const std::uint64_t bigFish = (score + 1199) / 1200;
        const double distance = std::max(123.5, static_cast<double>(bigFish));
        return RunTextOf("0," + std::to_string(bigFish) + ",0,0," + std::to_string(accountId) + "," +
                             std::to_string(endTime) + "," + std::to_string(score) + ",device-1," + Decimal(distance),
                         endTime);
    }

    // Any nine fields signed as a run text of `endTime`.
    std::string RunTextOf(std::string_view plain, int endTime) const {
        std::string cipher = Cipher().Encode(plain, std::to_string(endTime));
        cipher.insert(32, std::to_string(endTime));
        return cipher;
    }

    // The signed total text of an increment: theme, character, increment, account, the device's counter
    // token, its running total after the increment and the runs' distance, under the increment.
    std::string TotalTextAt(std::int64_t accountId, std::uint64_t increment, std::uint64_t sequence,
                            std::string_view device = "device-1", double distance = 10000) const {
        return Cipher().Encode("0,1000," + std::to_string(increment) + "," + std::to_string(accountId) + "," +
                                   std::string(device) + "," + std::to_string(sequence) + "," + Decimal(distance),
                               std::to_string(increment));
    }

    // The next increment of an account's device: its running total grows by the increment.
    std::string TotalText(std::int64_t accountId, std::uint64_t increment) {
        return TotalTextAt(accountId, increment, sequences_[accountId] += increment);
    }

    static std::string Decimal(double value) {
        std::ostringstream out;
        out << value;
        return out.str();
    }

    // A save upload of 15 fields whose first field is the total gained.
    std::string SaveUpload(std::uint64_t gain, int playCount, std::uint64_t best) const {
        const std::string plain = std::to_string(gain) + ";10;1;20;0;100.5;0;0;" + std::to_string(best) + ";" +
                                  std::to_string(playCount) + ";3;0;5;0;12.5";
        return Cipher().Encode(plain, shared_.saveDataKey);
    }

    static std::string ResultQuery(std::string_view sekey, std::uint64_t highscore, std::string_view highdata,
                                   std::uint64_t totalscore, std::string_view totaldata, std::string_view savedata) {
        return "/?r=player/result&sekey=" + Encode(sekey) + "&highscore=" + std::to_string(highscore) +
               "&highdata=" + Encode(highdata) + "&totalscore=" + std::to_string(totalscore) +
               "&totaldata=" + Encode(totaldata) + "&savedata=" + Encode(savedata);
    }

    static std::string RankQuery(std::string_view route, std::string_view sekey) {
        return "/?r=" + std::string(route) + "&sekey=" + Encode(sekey);
    }

private:
    const Shared& shared_;
    std::map<std::int64_t, std::uint64_t> sequences_;  // each account's running total on "device-1"
};

// An account as "player/create" answers it ("id;name;sekey;code").
struct Account {
    std::int64_t id = 0;
    std::string name;
    std::string sekey;
};

inline std::optional<Account> ReadAccount(std::string_view reply) {
    const auto fields = Split(reply, ';');
    if (fields.size() != 4) return std::nullopt;
    return Account{std::stoll(fields[0]), fields[1], fields[2]};
}

// One board row of a reply.
struct Row {
    int rank = 0;
    std::string name;
    std::uint64_t score = 0;
    bool operator==(const Row&) const = default;
};

// Rows of three lines; a final line feed leaves one empty line, which is not a row.
inline std::vector<Row> ReadRows(std::string_view text) {
    const auto lines = Split(text, '\n');
    std::vector<Row> rows;
    for (std::size_t i = 0; i + 3 <= lines.size(); i += 3)
        rows.push_back({std::stoi(lines[i]), lines[i + 1], std::stoull(lines[i + 2])});
    return rows;
}

}  // namespace board_client
