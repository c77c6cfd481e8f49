// The developer panel's two routes: with the developer routes off (the default) they are refused exactly as
// an unknown route is, whatever is sent; with them on, test accounts are added as friends and deleted again,
// and a real player's account and data are never deleted.
#include <gtest/gtest.h>

#include "tests/server/friend_client.h"

namespace {

using friend_client::Client;

TEST(DeveloperRoutes, WhenOffBothAreRefusedExactlyAsAnUnknownRoute) {
    test_support::ServerProcess server(friend_client::Options());
    Client client(server);
    const auto player = client.NewPlayer();
    const auto unknown = server.Get("/?r=no/such&sekey=" + player.sekey);
    ASSERT_EQ(unknown.status, 404);
    for (const std::string& query : {"/?r=friend/cheat-add&sekey=" + player.sekey, std::string("/?r=friend/cheat-add"),
                                    std::string("/?r=player/cheat-delete&creator=floebolt-dev-20270101"),
                                    std::string("/?r=player/cheat-delete")}) {
        const auto reply = server.Get(query);
        EXPECT_EQ(reply.status, unknown.status) << query;
        EXPECT_EQ(reply.body, unknown.body) << query;
    }
    EXPECT_TRUE(client.ListOf(player).records.empty()) << "nothing was added";
}

TEST(DeveloperRoutes, WhenOnTestFriendsComeAndGoAndRealPlayersStay) {
    auto options = friend_client::Options();
    options.developerRoutes = true;
    test_support::ServerProcess server(options);
    Client client(server);
    const auto player = client.NewPlayer();
    const auto real = client.NewPlayer();
    EXPECT_EQ(client.Add(player, real), "0");
    EXPECT_EQ(client.Send("friend/confirm", real, std::to_string(player.id)), "0");

    EXPECT_EQ(client.Call("friend/cheat-add", {{"sekey", "not-a-session"}}).body, "-1");
    EXPECT_EQ(client.Call("friend/cheat-add", {}).status, 400);
    EXPECT_EQ(client.Call("friend/cheat-add", {{"sekey", player.sekey}}).body, "3");
    const auto list = client.ListOf(player);
    ASSERT_EQ(list.records.size(), 4u);
    for (const auto& record : list.records) EXPECT_EQ(record.status, 1) << record.name;

    EXPECT_EQ(client.Call("player/cheat-delete", {}).status, 400);
    EXPECT_EQ(client.Call("player/cheat-delete", {{"creator", std::string(65, 'x')}}).status, 400);
    EXPECT_EQ(client.Call("player/cheat-delete", {{"creator", "floebolt-dev-20270101"}}).body, "3");
    EXPECT_EQ(client.Call("player/cheat-delete", {{"creator", "floebolt-dev-20270101"}}).body, "0");

    // Both real players keep their accounts, sessions and their friendship.
    const auto after = client.ListOf(player);
    ASSERT_EQ(after.records.size(), 1u);
    EXPECT_EQ(after.records[0].playerIdx, std::to_string(real.id));
    ASSERT_EQ(client.ListOf(real).records.size(), 1u);
    EXPECT_EQ(client.Call("player/change-code", {{"sekey", real.sekey}}).status, 200);
}

}  // namespace
