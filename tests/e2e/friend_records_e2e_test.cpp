// The real server's friend records read by the game's own record reader: every record of a list reply
// parses, carries what the server knows, and writes back as the same text (the form the device stores).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/friends/friend_info.h"
#include "tests/server/friend_client.h"

namespace {

using TarnCore::Friend::FriendInfo;

// The records of a list reply as the game cuts them: after the time line, twelve lines each.
std::vector<std::string> RecordTexts(const std::string& reply) {
    const auto lines = board_client::Split(reply, '\n');
    std::vector<std::string> records;
    for (std::size_t at = 1; at + FriendInfo::kLineCount <= lines.size(); at += FriendInfo::kLineCount) {
        std::string text;
        for (std::size_t i = at; i < at + FriendInfo::kLineCount; ++i) text += (i == at ? "" : "\n") + lines[i];
        records.push_back(text);
    }
    return records;
}

TEST(FriendRecordsEndToEnd, TheGameReadsTheServersRecordsAndWritesThemBackUnchanged) {
    test_support::ServerProcess server(friend_client::Options());
    friend_client::Client client(server);
    const auto a = client.NewPlayer(), b = client.NewPlayer(), c = client.NewPlayer();
    ASSERT_EQ(client.Call("player/name", {{"name", "Zoë & <Co>"}, {"sekey", b.sekey}}).body, "0");
    client.Score(b, 4800, 9100, 1700000000);
    ASSERT_EQ(client.Add(a, b, "hi; = & é"), "0");
    ASSERT_EQ(client.Send("friend/confirm", b, std::to_string(a.id)), "0");
    ASSERT_EQ(client.Send("friend/nickname", a, std::to_string(b.id), {{"name", "Zo"}}), "0");
    ASSERT_EQ(client.Add(c, a, ""), "0");

    const auto reply = client.Call("friend/list", {{"sekey", a.sekey}, {"timestamp", "0"}});
    ASSERT_EQ(reply.status, 200);
    const auto records = RecordTexts(reply.body);
    ASSERT_EQ(records.size(), 2u);
    std::vector<FriendInfo> infos;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto info = FriendInfo::Parse(static_cast<int>(i), records[i]);
        ASSERT_TRUE(info) << records[i];
        EXPECT_EQ(info->ToText(), records[i]);
        infos.push_back(*info);
    }
    const FriendInfo& friendB = infos[0];
    EXPECT_EQ(friendB.playerIdx, std::to_string(b.id));
    EXPECT_TRUE(friendB.isFromMe);
    EXPECT_EQ(friendB.status, 1);
    EXPECT_EQ(friendB.ShowName(), "Zoë & <Co> (Zo)");
    EXPECT_EQ(friendB.highscore, 4800u);
    EXPECT_EQ(friendB.totalscore, 9100u);
    EXPECT_EQ(friendB.highRank, 1);
    EXPECT_EQ(friendB.comment, "hi; = & é");
    EXPECT_EQ(friendB.fc, b.code);
    EXPECT_EQ(friendB.ItemType(), TarnCore::Friend::FriendItemType::List);
    const FriendInfo& fromC = infos[1];
    EXPECT_EQ(fromC.playerIdx, std::to_string(c.id));
    EXPECT_TRUE(fromC.isReceivedRequest());
    EXPECT_EQ(fromC.highRank, FriendInfo::kNoRank);
    EXPECT_FALSE(fromC.IsExpired(fromC.senddate + FriendInfo::ExpireTime));
    EXPECT_TRUE(fromC.IsExpired(fromC.senddate + FriendInfo::ExpireTime + 1));

    // The other side of the friendship: the request was a's (status code 111).
    const auto other = RecordTexts(client.Call("friend/list", {{"sekey", b.sekey}, {"timestamp", "0"}}).body);
    ASSERT_EQ(other.size(), 1u);
    const auto info = FriendInfo::Parse(0, other[0]);
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->isFromMe);
    EXPECT_EQ(info->status, 1);
    EXPECT_EQ(info->nickname, "");
}

}  // namespace
