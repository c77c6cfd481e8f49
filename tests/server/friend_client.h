// The friend routes as the game calls them, for the server tests: players made through "player/create",
// GET calls with percent-encoded values, and the friend list reply read the way the game reads it (the
// server's time, then records of twelve lines; a short remainder is not a record).
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/server/board_client.h"
#include "tests/support/server_process.h"

namespace friend_client {

struct Player {
    std::int64_t id = 0;
    std::string name;
    std::string sekey;
    std::string code;
};

// One record as the game keeps it.
struct Record {
    std::string playerIdx;
    bool isFromMe = false;
    int status = 0;
    std::string name, nickname;
    std::uint64_t highscore = 0, totalscore = 0;
    std::string comment;
    int highRank = 0, totalRank = 0, avatar = 0;
    std::string fc;
    long long senddate = 0;
};

struct List {
    long long timestamp = 0;
    std::vector<Record> records;
};

// The game's reading of a list reply; none when its first line is not a number.
inline std::optional<List> ReadList(const std::string& text) {
    const auto lines = board_client::Split(text, '\n');
    List list;
    try {
        std::size_t used = 0;
        list.timestamp = std::stoll(lines[0], &used);
        if (used != lines[0].size()) return std::nullopt;
        for (std::size_t k = 0; 13 + 12 * k <= lines.size(); ++k) {
            const auto at = [&](int line) -> const std::string& { return lines[12 * k + static_cast<std::size_t>(line)]; };
            Record r;
            r.playerIdx = at(1);
            const int code = std::stoi(at(2));
            r.isFromMe = code < 100;
            r.status = r.isFromMe ? code : code - 110;
            r.name = at(3);
            r.nickname = at(4);
            r.highscore = std::stoull(at(5));
            r.totalscore = std::stoull(at(6));
            r.comment = at(7);
            r.highRank = std::stoi(at(8));
            r.totalRank = std::stoi(at(9));
            r.avatar = std::stoi(at(10));
            r.fc = at(11);
            r.senddate = std::stoll(at(12));
            list.records.push_back(std::move(r));
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return list;
}

// A server whose loopback players may make many accounts, with extra settings merged in.
inline test_support::ServerProcess::Options Options(const std::string& friendsJson = "{}") {
    test_support::ServerProcess::Options options;
    // The boards of unverified bests (these uploads carry no recording).
    options.settingsPatch = R"({"floods": {"accountsPerAddress": 1000}, "verifyRuns": false, "friends": )" + friendsJson + "}";
    return options;
}

class Client {
public:
    explicit Client(const test_support::ServerProcess& server)
        : server_(server), shared_(board_client::SharedConfig(test_support::ServerProcess::DefaultConfig())), boards_(shared_) {}

    Player NewPlayer() {
        const auto reply = server_.Get(boards_.CreateQuery("friend-device-" + std::to_string(++devices_)));
        const auto fields = board_client::Split(reply.body, ';');
        if (reply.status != 200 || fields.size() != 4) {
            ADD_FAILURE() << "player/create: " << reply.body;
            return {};
        }
        return {std::stoll(fields[0]), fields[1], fields[2], fields[3]};
    }

    test_support::ServerProcess::Reply Call(const std::string& route,
                                            const std::vector<std::pair<std::string, std::string>>& params) const {
        std::string query = "/?r=" + route;
        for (const auto& [name, value] : params) query += "&" + name + "=" + board_client::Encode(value);
        return server_.Get(query);
    }

    // The body of a friend route with the player's session and the target (a code or a number).
    std::string Send(const std::string& route, const Player& p, const std::string& target,
                     std::vector<std::pair<std::string, std::string>> more = {}) const {
        std::vector<std::pair<std::string, std::string>> params{{"sekey", p.sekey}, {"target", target}};
        params.insert(params.end(), more.begin(), more.end());
        return Call(route, params).body;
    }

    std::string Add(const Player& p, const Player& to, const std::string& comment = "hello") const {
        return Send("friend/add", p, to.code, {{"comment", comment}});
    }

    List ListOf(const Player& p) const {
        const auto reply = Call("friend/list", {{"sekey", p.sekey}, {"timestamp", "0"}});
        const auto list = ReadList(reply.body);
        if (reply.status != 200 || !list) {
            ADD_FAILURE() << "friend/list: " << reply.status << " " << reply.body;
            return {};
        }
        return *list;
    }

    // Friends made through a request and its answer.
    void MakeFriends(const Player& a, const Player& b) const {
        EXPECT_EQ(Add(a, b), "0");
        EXPECT_EQ(Send("friend/confirm", b, std::to_string(a.id)), "0");
    }

    // A signed run with this best score and total for the player (the board tests' texts).
    void Score(const Player& p, std::uint64_t best, std::uint64_t total, int endTime) {
        const std::string save = boards_.SaveUpload(total, 1, best);
        const auto reply = server_.Get(board_client::Client::ResultQuery(
            p.sekey, best, boards_.RunText(p.id, endTime, best), total, boards_.TotalText(p.id, total), save));
        EXPECT_EQ(reply.status, 200) << reply.body;
    }

    const board_client::Client& boards() const { return boards_; }
    board_client::Client& boards() { return boards_; }

    // Runs SQL on the server's database beside it, as an operator would.
    void OperatorSql(const std::string& sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((server_.dataDir() / "floebolt.sqlite3").c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

private:
    const test_support::ServerProcess& server_;
    board_client::Shared shared_;
    board_client::Client boards_;
    int devices_ = 0;
};

}  // namespace friend_client
