// The friend routes of the real server over loopback: requests and their answers, the list records as
// the game reads them, the refusals, the limits, the friend boards, the result's friend block and friends'
// pictures.
#include <gtest/gtest.h>

#include <httplib.h>

#include <fstream>
#include <thread>

#include "engine/crypto/base64.h"
#include "tests/game/online/tiny_jpeg.h"
#include "tests/server/friend_client.h"

namespace {

using friend_client::Player;
using friend_client::Record;

// The rank a record carries for a player who has no score on the board; the first test reads it
// for a, who uploads no run.
constexpr int kNoRank = 99999999;

// Whole seconds, the unit of the list's timestamp and send dates. The cast drops the fraction, so
// a request sent within the same second still compares as greater or equal.
long long Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Each test gets its own server and client. The order of the two members matters: the client keeps
// a reference to the server, so the server must be built first and destroyed last.
class FriendRoutesTest : public ::testing::Test {
protected:
    test_support::ServerProcess server_{friend_client::Options()};
    friend_client::Client client_{server_};
};

// Follows one relation from the request through the answer to the nicknames, reading it from both
// sides at each stage.
TEST_F(FriendRoutesTest, ARequestAndItsAnswerReadAsTheGameReadsThem) {
    Player a = client_.NewPlayer(), b = client_.NewPlayer();
    ASSERT_EQ(client_.Call("player/name", {{"name", "Bea"}, {"sekey", b.sekey}}).body, "0");
    // Best and total differ, so a reply with the two swapped would fail below. This is the only
    // run uploaded here, which puts b first on both boards.
    client_.Score(b, 5000, 7000, 1700000000);
    // The code as a player may type it; a comment with the characters a query needs to keep.
    std::string typed = " " + b.code + " ";
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char may hold.
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Taken before the request, so that it is a lower bound for both the list's timestamp and the
    // request's send date.
    const long long before = Now();
    // Unencoded, the & would end the parameter, the # would cut off the query and the + could come
    // back as a space. Call encodes each value, so the comment must return unchanged.
    ASSERT_EQ(client_.Send("friend/add", a, typed, {{"comment", "Hi B & co; 1=2 #x +"}}), "0");

    const auto sent = client_.ListOf(a);
    EXPECT_GE(sent.timestamp, before);
    ASSERT_EQ(sent.records.size(), 1u);
    const Record& r = sent.records[0];
    EXPECT_EQ(r.playerIdx, std::to_string(b.id));
    EXPECT_TRUE(r.isFromMe);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.name, "Bea");
    EXPECT_EQ(r.nickname, "");
    EXPECT_EQ(r.highscore, 5000u);
    EXPECT_EQ(r.totalscore, 7000u);
    EXPECT_EQ(r.comment, "Hi B & co; 1=2 #x +");
    EXPECT_EQ(r.highRank, 1);
    EXPECT_EQ(r.totalRank, 1);
    EXPECT_EQ(r.avatar, 0);
    EXPECT_EQ(r.fc, b.code);
    EXPECT_GE(r.senddate, before);
    EXPECT_LE(r.senddate, Now());

    // The receiver's codes are higher by 110: ReadList turns 110 into "not from me, status 0" and
    // 111 into status 1, while the sender's own 0 and 1 stay below 100 and are kept as they are.
    const auto received = client_.ListOf(b);
    ASSERT_EQ(received.records.size(), 1u);
    EXPECT_EQ(received.records[0].playerIdx, std::to_string(a.id));
    EXPECT_FALSE(received.records[0].isFromMe);  // status code 110
    EXPECT_EQ(received.records[0].status, 0);
    EXPECT_EQ(received.records[0].name, a.name);
    EXPECT_EQ(received.records[0].highRank, kNoRank);
    EXPECT_EQ(received.records[0].fc, a.code);

    // A request is addressed by friend code, but its answer names the other player by number.
    ASSERT_EQ(client_.Send("friend/confirm", b, std::to_string(a.id)), "0");
    EXPECT_EQ(client_.ListOf(a).records.at(0).status, 1);   // code 1
    EXPECT_EQ(client_.ListOf(b).records.at(0).status, 1);   // code 111
    // Accepting changes the status and not the direction: b still reads the relation as one that a
    // began.
    EXPECT_FALSE(client_.ListOf(b).records.at(0).isFromMe);
    // A nickname is the player's own; an empty one clears it.
    ASSERT_EQ(client_.Send("friend/nickname", a, std::to_string(b.id), {{"name", "Bee 🐝"}}), "0");
    EXPECT_EQ(client_.ListOf(a).records.at(0).nickname, "Bee 🐝");
    EXPECT_EQ(client_.ListOf(b).records.at(0).nickname, "");
    ASSERT_EQ(client_.Send("friend/nickname", a, std::to_string(b.id), {{"name", ""}}), "0");
    EXPECT_EQ(client_.ListOf(a).records.at(0).nickname, "");
}

// Sets up one waiting request and one friendship, sends requests that must be refused, and at the
// end reads the lists again to show that none of them left a trace.
TEST_F(FriendRoutesTest, EveryRefusalIsAnErrorReplyAndChangesNothing) {
    // The fixture has already built the server when this file is written, so the word list has to
    // take effect without a restart.
    std::ofstream(server_.dataDir() / "word-filter.txt") << "darn\n";
    const Player a = client_.NewPlayer(), b = client_.NewPlayer(), c = client_.NewPlayer(), d = client_.NewPlayer();
    ASSERT_EQ(client_.Add(a, b), "0");  // a asks b
    // Leaves d without any relation, so the refusals of d's requests below come from the comment
    // or from d being a stranger.
    client_.MakeFriends(a, c);          // a and c are friends
    const std::string aId = std::to_string(a.id), bId = std::to_string(b.id), cId = std::to_string(c.id);
    struct Case {
        const char* what;
        std::string reply, expected;
    };
    // The calls run in order while the array is built. -2 means no such player or no relation this
    // player may change in this way, -3 a text that is not accepted, -4 oneself, -5 already
    // friends, -6 already asked; a refused word comes back itself. A line break in a comment would
    // shift the twelve lines of a record, and a carriage return would split the blocks of the
    // result reply.
    const Case cases[] = {
        {"own code", client_.Add(a, a), "-4"},
        {"no such code", client_.Send("friend/add", a, "ZZZZZZZZ", {{"comment", ""}}), "-2"},
        {"not a code", client_.Send("friend/add", a, "<script>", {{"comment", ""}}), "-2"},
        {"a huge code", client_.Send("friend/add", a, std::string(3000, 'A'), {{"comment", ""}}), "-2"},
        {"asked again", client_.Add(a, b), "-6"},
        {"already friends", client_.Add(c, a), "-5"},
        {"comment too long", client_.Add(d, a, std::string(41, 'x')), "-3"},
        {"a huge comment", client_.Add(d, a, std::string(3000, 'x')), "-3"},
        {"comment with a line break", client_.Add(d, a, "one\ntwo"), "-3"},
        {"comment with a carriage return", client_.Add(d, a, "one\rtwo"), "-3"},
        {"comment not UTF-8", client_.Add(d, a, "\xff\xfe"), "-3"},
        {"a refused word, as the comment spells it", client_.Add(d, a, "oh DARN it"), "DARN"},
        {"the sender accepts its own request", client_.Send("friend/confirm", a, bId), "-2"},
        {"a stranger accepts it", client_.Send("friend/confirm", d, aId), "-2"},
        {"the receiver cancels it", client_.Send("friend/cancel", b, aId), "-2"},
        {"the sender rejects it", client_.Send("friend/reject", a, bId), "-2"},
        {"a request is not removed", client_.Send("friend/remove", a, bId), "-2"},
        {"a friendship is not rejected", client_.Send("friend/reject", c, aId), "-2"},
        {"a stranger removes a friend", client_.Send("friend/remove", d, aId), "-2"},
        {"the receiver resends", client_.Send("friend/resend", b, aId, {{"comment", ""}}), "-2"},
        {"resend with a line break", client_.Send("friend/resend", a, bId, {{"comment", "a\nb"}}), "-3"},
        {"nickname too long", client_.Send("friend/nickname", a, cId, {{"name", std::string(17, 'n')}}), "-3"},
        {"a huge nickname", client_.Send("friend/nickname", a, cId, {{"name", std::string(3000, 'n')}}), "-3"},
        {"nickname of a stranger", client_.Send("friend/nickname", d, aId, {{"name", "x"}}), "-2"},
        {"oneself", client_.Send("friend/remove", a, aId), "-2"},
        {"no such player", client_.Send("friend/confirm", a, "999999"), "-2"},
    };
    // The replies are already collected here, so one failure does not hide the others. Inside this
    // loop c is the case, not the player.
    for (const Case& c : cases) EXPECT_EQ(c.reply, c.expected) << c.what;
    // Every route with a session refuses a key that is none.
    for (const char* route : {"friend/add", "friend/confirm", "friend/reject", "friend/cancel", "friend/remove",
                              "friend/resend", "friend/nickname"})
        EXPECT_EQ(client_.Call(route, {{"sekey", "nobody"}, {"target", bId}, {"comment", ""}, {"name", ""}}).body, "-1")
            << route;
    for (const char* route : {"lb/friend-high", "lb/friend-total"})
        EXPECT_EQ(client_.Call(route, {{"sekey", "nobody"}}).body, "-1") << route;
    // The timestamp is sent as well, so that -1 can come only from the key: a bad parameter would
    // answer -400.
    EXPECT_EQ(client_.Call("friend/list", {{"sekey", "nobody"}, {"timestamp", "0"}}).body, "-1");
    // A target that is not a player number, or a missing parameter, is a bad request.
    for (const char* route : {"friend/confirm", "friend/reject", "friend/cancel", "friend/remove"}) {
        // Empty, signed, with an exponent, with a trailing space, and a number too large for 64
        // bits. A well-formed number that belongs to nobody, such as 999999 above, gets -2
        // instead.
        for (const char* target : {"", "-3", "1e3", "12 ", "99999999999999999999"}) {
            const auto reply = client_.Call(route, {{"sekey", a.sekey}, {"target", target}});
            EXPECT_EQ(reply.status, 400) << route << " " << target;
            EXPECT_EQ(reply.body, "-400");
        }
    }
    // A missing comment differs from an empty one, which is accepted as a value; the same holds
    // for the missing name two lines below, where an empty name would clear the nickname.
    EXPECT_EQ(client_.Call("friend/add", {{"sekey", a.sekey}, {"target", b.code}}).status, 400);
    EXPECT_EQ(client_.Call("friend/list", {{"sekey", a.sekey}, {"timestamp", "soon"}}).status, 400);
    EXPECT_EQ(client_.Call("friend/nickname", {{"sekey", a.sekey}, {"target", cId}}).status, 400);

    // What stood before stands: a's request to b, a's friendship with c, nothing for d.
    const auto list = client_.ListOf(a);
    ASSERT_EQ(list.records.size(), 2u);
    // The friend comes first in the list, although b was asked before c.
    EXPECT_EQ(list.records[0].playerIdx, cId);
    EXPECT_EQ(list.records[0].status, 1);
    EXPECT_EQ(list.records[0].nickname, "");
    EXPECT_EQ(list.records[1].playerIdx, bId);
    EXPECT_EQ(list.records[1].status, 0);
    // The default comment of Add, so the refused resend did not overwrite it.
    EXPECT_EQ(list.records[1].comment, "hello");
    EXPECT_TRUE(client_.ListOf(d).records.empty());
}

// Each ending is made by a player entitled to it: the receiver rejects, the sender cancels, and a
// friend removes, here the one who did not ask.
TEST_F(FriendRoutesTest, EndedRelationsLeaveBothLists) {
    const Player a = client_.NewPlayer(), b = client_.NewPlayer(), c = client_.NewPlayer(), d = client_.NewPlayer();
    ASSERT_EQ(client_.Add(a, b), "0");
    ASSERT_EQ(client_.Add(a, c), "0");
    client_.MakeFriends(a, d);
    ASSERT_EQ(client_.ListOf(a).records.size(), 3u);
    EXPECT_EQ(client_.Send("friend/reject", b, std::to_string(a.id)), "0");
    EXPECT_EQ(client_.Send("friend/cancel", a, std::to_string(c.id)), "0");
    EXPECT_EQ(client_.Send("friend/remove", d, std::to_string(a.id)), "0");
    for (const Player& p : {a, b, c, d}) EXPECT_TRUE(client_.ListOf(p).records.empty()) << p.name;
    // Ended twice: nothing left to end.
    EXPECT_EQ(client_.Send("friend/remove", a, std::to_string(d.id)), "-2");
    // A rejected player may ask again.
    EXPECT_EQ(client_.Add(a, b), "0");
}

// In any order b's single request answers 0: it either opens the relation or accepts a's. The
// replies to a depend on the order and are not checked: a, a, b gives a 0 and -6, while b, a, a
// gives 0 and -5.
TEST_F(FriendRoutesTest, RequestsBothWaysAtOnceMakeOneFriendship) {
    for (int round = 0; round < 5; ++round) {
        const Player a = client_.NewPlayer(), b = client_.NewPlayer();
        std::string one, two, three;
        std::thread t1([&] { one = client_.Add(a, b); });
        std::thread t2([&] { two = client_.Add(b, a); });
        std::thread t3([&] { three = client_.Add(a, b); });
        // The strings are written by the threads, so they may be read only after all three have
        // joined.
        t1.join();
        t2.join();
        t3.join();
        EXPECT_EQ(two, "0");
        const auto list = client_.ListOf(a);
        ASSERT_EQ(list.records.size(), 1u);
        EXPECT_EQ(list.records[0].status, 1);
        EXPECT_EQ(client_.ListOf(b).records.size(), 1u);
    }
}

TEST_F(FriendRoutesTest, AnExpiredRequestIsShownAndResentButNotAccepted) {
    const Player a = client_.NewPlayer(), b = client_.NewPlayer();
    ASSERT_EQ(client_.Add(a, b), "0");
    const long long old = Now() - 604801;  // a week and a second ago
    // No WHERE clause is needed, because this test has made a single relation.
    client_.OperatorSql("UPDATE friend_relations SET sent_at = " + std::to_string(old));
    EXPECT_EQ(client_.ListOf(b).records.at(0).senddate, old);
    EXPECT_EQ(client_.Send("friend/confirm", b, std::to_string(a.id)), "-9");
    EXPECT_EQ(client_.Send("friend/resend", a, std::to_string(b.id), {{"comment", "once more"}}), "0");
    // The resend renews both the comment and the send date, and it is the new date that lets the
    // confirm below succeed.
    const Record again = client_.ListOf(b).records.at(0);
    EXPECT_EQ(again.comment, "once more");
    EXPECT_GE(again.senddate, Now() - 5);
    EXPECT_EQ(client_.Send("friend/confirm", b, std::to_string(a.id)), "0");
}

// Builds its own server instead of using the fixture, because the limits must be small enough to
// reach with seven players.
TEST(FriendLimits, FullListsAndBusyDaysAreRefused) {
    test_support::ServerProcess server(friend_client::Options(
        R"({"maxFriends": 2, "maxPendingSent": 2, "maxPendingReceived": 2, "requestsPerDay": 4})"));
    friend_client::Client client(server);
    std::vector<Player> p;
    for (int i = 0; i < 7; ++i) p.push_back(client.NewPlayer());
    const auto id = [&](int i) { return std::to_string(p[static_cast<std::size_t>(i)].id); };
    // Requests out: two, then the list is full.
    EXPECT_EQ(client.Add(p[0], p[1]), "0");
    EXPECT_EQ(client.Add(p[0], p[2]), "0");
    // -7 means the asking player's own list is full; -8, below, means the other player's is.
    EXPECT_EQ(client.Add(p[0], p[3]), "-7");
    // Requests waiting for p[3]: two, then its list is full to others.
    EXPECT_EQ(client.Add(p[4], p[3]), "0");
    EXPECT_EQ(client.Add(p[5], p[3]), "0");
    EXPECT_EQ(client.Add(p[6], p[3]), "-8");
    // Friends: p[3] takes both; a third friendship is refused on either side.
    EXPECT_EQ(client.Send("friend/confirm", p[3], id(4)), "0");
    EXPECT_EQ(client.Send("friend/confirm", p[3], id(5)), "0");
    // p[3] has no requests out or waiting any more, so this refusal and the next come from its two
    // friends alone.
    EXPECT_EQ(client.Add(p[3], p[6]), "-7");
    EXPECT_EQ(client.Add(p[6], p[3]), "-8");
    // p[0] has asked three times today (one refused): a resend is the fourth, and the last of the day.
    EXPECT_EQ(client.Send("friend/resend", p[0], id(1), {{"comment", ""}}), "0");
    EXPECT_EQ(client.Send("friend/cancel", p[0], id(1)), "0");  // answers are not counted
    // The cancel left p[0] with one request out of two, so it is the daily count that refuses
    // here; otherwise the answer would be 0.
    EXPECT_EQ(client.Add(p[0], p[6]), "-10");
    EXPECT_EQ(client.Send("friend/resend", p[0], id(2), {{"comment", ""}}), "-10");
    EXPECT_EQ(client.ListOf(p[0]).records.size(), 1u);
}

// Friendships are begun from both sides, so a board that looked only at the player's own requests
// would lose y.
TEST_F(FriendRoutesTest, FriendBoardsRankThePlayerAndTheFriendsByScore) {
    const Player me = client_.NewPlayer(), x = client_.NewPlayer(), y = client_.NewPlayer(), z = client_.NewPlayer(),
                 waiting = client_.NewPlayer(), stranger = client_.NewPlayer();
    client_.MakeFriends(me, x);
    client_.MakeFriends(y, me);
    client_.MakeFriends(me, z);
    ASSERT_EQ(client_.Add(waiting, me), "0");
    client_.Score(me, 3000, 9000, 1700000000);
    client_.Score(x, 5000, 5000, 1700000001);
    client_.Score(y, 3000, 12000, 1700000002);
    // This score and the stranger's are higher than any friend's best, so either would head the
    // list if it were let in.
    client_.Score(waiting, 8000, 8000, 1700000003);
    client_.Score(stranger, 9000, 9000, 1700000004);  // z has no score

    using board_client::Row;
    const auto board = [&](const char* route, const Player& p) {
        const auto reply = client_.Call(route, {{"sekey", p.sekey}});
        EXPECT_EQ(reply.status, 200);
        return board_client::ReadRows(reply.body);
    };
    // Equal scores in the order of the accounts; a friend without a score last; pending and strangers never.
    EXPECT_EQ(board("lb/friend-high", me),
              (std::vector<Row>{{1, x.name, 5000}, {2, me.name, 3000}, {3, y.name, 3000}, {4, z.name, 0}}));
    // The totals have no ties and a different order from the bests, which shows that each board
    // sorts by its own score.
    EXPECT_EQ(board("lb/friend-total", me),
              (std::vector<Row>{{1, y.name, 12000}, {2, me.name, 9000}, {3, x.name, 5000}, {4, z.name, 0}}));
    // A player without friends sees only their own row.
    EXPECT_EQ(board("lb/friend-high", stranger), (std::vector<Row>{{1, stranger.name, 9000}}));
}

TEST_F(FriendRoutesTest, TheResultReplyCarriesTheFriendListAfterTheUpload) {
    const Player me = client_.NewPlayer(), x = client_.NewPlayer(), asking = client_.NewPlayer();
    client_.MakeFriends(me, x);
    ASSERT_EQ(client_.Add(asking, me), "0");
    client_.Score(x, 4000, 4000, 1700000000);

    auto& boards = client_.boards();
    const auto reply = server_.Get(board_client::Client::ResultQuery(
        me.sekey, 6000, boards.RunText(me.id, 1700000100, 6000), 6000, boards.TotalText(me.id, 6000),
        boards.SaveUpload(6000, 1, 6000)));
    ASSERT_EQ(reply.status, 200);
    // Carriage returns separate the blocks of the decoded reply and line feeds the lines within
    // one, so the third block can be read like a plain list reply.
    const auto blocks = board_client::Split(boards.Cipher().Decode(reply.body, ""), '\r');
    ASSERT_EQ(blocks.size(), 6u);
    const auto list = friend_client::ReadList(blocks[2]);
    ASSERT_TRUE(list);
    EXPECT_GE(list->timestamp, Now() - 5);
    ASSERT_EQ(list->records.size(), 2u);
    EXPECT_EQ(list->records[0].playerIdx, std::to_string(x.id));
    EXPECT_EQ(list->records[0].status, 1);
    EXPECT_EQ(list->records[0].highscore, 4000u);
    // Before this upload x led the board with 4000. Rank 2 shows that the list is built after the
    // 6000 is stored.
    EXPECT_EQ(list->records[0].highRank, 2);  // the upload put me first
    EXPECT_EQ(list->records[1].playerIdx, std::to_string(asking.id));
    EXPECT_FALSE(list->records[1].isFromMe);
    EXPECT_EQ(list->records[1].status, 0);
}

TEST_F(FriendRoutesTest, AFriendsPictureIsServedOnlyWhileInUse) {
    const Player a = client_.NewPlayer(), b = client_.NewPlayer();
    client_.MakeFriends(a, b);
    std::string pic(test_pictures::kAvatarJpegBase64);
    // Base64 characters with a meaning in a query or form are swapped for others: + becomes - and
    // = becomes ~.
    for (char& c : pic) c = c == '+' ? '-' : c == '=' ? '~' : c;
    // The test client sends only GET requests, and the picture goes in a POST body.
    httplib::Client http(server_.host(), server_.port());
    const auto upload = http.Post(("/?r=player/pic&sekey=" + b.sekey).c_str(), httplib::Params{{"pic", pic}});
    // The result is empty when the connection fails, so this must hold before the body is read.
    ASSERT_TRUE(upload);
    ASSERT_EQ(upload->body, "1");

    // The record names the picture's version; the picture comes in the save record's Base64 form.
    EXPECT_EQ(client_.ListOf(a).records.at(0).avatar, -1);
    const auto served = server_.Get("/?r=friend/avatar&idx=" + std::to_string(b.id));
    ASSERT_EQ(served.status, 200);
    std::string text = served.body;
    EXPECT_EQ(text.find_first_of("+=\n"), std::string::npos);
    // Undoes the served form: - becomes + again, and the dropped padding is restored until the
    // length is a multiple of four, so 10 characters would gain two = signs.
    for (char& c : text) c = c == '-' ? '+' : c;
    while (text.size() % 4) text.push_back('=');
    const auto jpeg = engine::Base64Decode(text);
    ASSERT_TRUE(jpeg);
    // 0xFF 0xD8 is the marker that opens a JPEG.
    EXPECT_EQ(std::vector<std::uint8_t>(jpeg->begin(), jpeg->begin() + 2), (std::vector<std::uint8_t>{0xFF, 0xD8}));

    // A built-in picture again: the upload is no longer served, nor is a player without one.
    ASSERT_EQ(http.Post(("/?r=player/pic&sekey=" + b.sekey).c_str(), httplib::Params{{"pic", "4"}})->body, "2");
    EXPECT_EQ(client_.ListOf(a).records.at(0).avatar, 4);
    // A player who went back to a built-in picture, one who never uploaded, and a number without a
    // player all get the same reply.
    for (const std::string& idx : {std::to_string(b.id), std::to_string(a.id), std::string("424242")}) {
        const auto none = server_.Get("/?r=friend/avatar&idx=" + idx);
        EXPECT_EQ(none.status, 404) << idx;
        EXPECT_EQ(none.body, "-1");
    }
    // A malformed or missing number is a bad request, unlike the well-formed numbers above, which
    // are answered with 404.
    for (const char* idx : {"", "x", "-1", "1;2"}) EXPECT_EQ(server_.Get(std::string("/?r=friend/avatar&idx=") + idx).status, 400);
    EXPECT_EQ(server_.Get("/?r=friend/avatar").status, 400);
}

}  // namespace
