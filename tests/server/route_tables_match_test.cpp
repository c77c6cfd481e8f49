// The game's route table and the server's name the same routes with the same parameters: every route the
// server answers is one the game calls, the game sends every parameter the server needs and nothing the
// server does not read. The developer routes the game calls are held to the same; the server's own
// developer helpers are not called by the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "game/online/server_route.h"
#include "server/routes/route_table.h"

namespace {

// The game's routes as the server sees them: "config/check&version=" is the route "config/check" with the
// parameter "version"; the form field of the picture upload is a parameter too.
struct ClientRoute {
    std::string name;
    std::set<std::string> params;
};

ClientRoute AsServerSees(const ServerRoute& route) {
    ClientRoute out;
    const std::string_view text = route.route;
    const std::size_t amp = text.find('&');
    out.name = std::string(text.substr(0, amp));
    if (amp != std::string_view::npos) {
        const std::string_view extra = text.substr(amp + 1);
        out.params.insert(std::string(extra.substr(0, extra.find('='))));
    }
    for (std::string_view p : route.params) out.params.insert(std::string(p));
    if (out.name == "player/pic") out.params.insert("pic");  // the POST's form field
    return out;
}

// Developer routes of the server that the game never calls.
const std::set<std::string> kServerOnly = {"dev/echo"};

const ClientRoute* FindClient(const std::vector<ClientRoute>& routes, std::string_view name) {
    for (const ClientRoute& r : routes)
        if (r.name == name) return &r;
    return nullptr;
}

TEST(RouteTables, TheGameAndTheServerNameTheSameRoutesWithTheSameParameters) {
    std::vector<ClientRoute> client;
    for (const ServerRoute* route : ServerRoutes::kEveryRoute) client.push_back(AsServerSees(*route));

    std::set<std::string> served;
    for (const server::RouteEntry& entry : server::RouteTable()) {
        const std::string name(entry.name);
        if (kServerOnly.contains(name)) {
            EXPECT_TRUE(entry.developerOnly) << name;
            continue;
        }
        served.insert(name);
        const ClientRoute* calls = FindClient(client, name);
        ASSERT_NE(calls, nullptr) << "the server answers " << name << ", which the game never calls";
        std::set<std::string> required, optional;
        for (std::string_view p : entry.params) {
            if (p.ends_with('?'))
                optional.insert(std::string(p.substr(0, p.size() - 1)));
            else
                required.insert(std::string(p));
        }
        for (const std::string& p : required)
            EXPECT_TRUE(calls->params.contains(p)) << name << ": the server needs \"" << p << "\", the game does not send it";
        for (const std::string& p : calls->params)
            EXPECT_TRUE(required.contains(p) || optional.contains(p))
                << name << ": the game sends \"" << p << "\", the server does not read it";
    }
    for (const ClientRoute& r : client)
        EXPECT_TRUE(served.contains(r.name)) << "the game calls " << r.name << ", which no server route answers";
}

}  // namespace
