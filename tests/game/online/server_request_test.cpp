// Request conventions without the network: addresses, parameter order and encoding, time-outs, roots.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/net/percent_encoding.h"
#include "game/online/server_request.h"
#include "game/online/server_route.h"

namespace {

// The address already holds its "?" after url(), so everything later joins with "&". That is why a
// route text may bring a pair of its own, as "friend/avatar&idx=12" does, and still be followed by
// sekey.
TEST(ServerRequest, UrlPutsTheRouteAfterRAndLaterPairsFollowWithAnAmpersand) {
    EXPECT_EQ(ServerRequest::url("http://h/", "player/create"), "http://h/?r=player/create");
    engine::HttpRequest request = engine::HttpRequest::Get(ServerRequest::url("http://h/", "friend/avatar&idx=12"));
    EXPECT_EQ(request.url(), "http://h/?r=friend/avatar&idx=12");
    ServerRequest::AddGetParam(request, "sekey", "abc");
    EXPECT_EQ(request.url(), "http://h/?r=friend/avatar&idx=12&sekey=abc");
}

TEST(ServerRequest, NumbersArePlainDecimalDigits) {
    engine::HttpRequest request = engine::HttpRequest::Get("http://h/?r=x");
    // The largest unsigned 64-bit value does not fit a signed one: passed through a signed type it
    // would come out as -1. Scores therefore have to keep their unsigned type all the way to the
    // text.
    ServerRequest::AddGetParam(request, "highscore", std::numeric_limits<std::uint64_t>::max());
    ServerRequest::AddGetParam(request, "version", -1);
    ServerRequest::AddGetParam(request, "n", 0);
    EXPECT_EQ(request.url(), "http://h/?r=x&highscore=18446744073709551615&version=-1&n=0");
}

// Encoding works on the UTF-8 bytes and not on characters: "ü" is two bytes and gives %C3%BC,
// while "加" is three and gives three groups. A space becomes %20, not "+". Each case is also
// decoded back to its value.
TEST(ServerRequest, ValuesArePercentEncodedAsQueryComponents) {
    struct Case {
        const char* value;
        const char* encoded;
    };
    const Case cases[] = {
        {"plain-Text_1.2~", "plain-Text_1.2~"},  // unreserved characters stay
        {"a&b=c#d+e f", "a%26b%3Dc%23d%2Be%20f"},
        {"/?%", "%2F%3F%25"},
        {"ü加", "%C3%BC%E5%8A%A0"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::PercentEncode(c.value), c.encoded);
        EXPECT_EQ(engine::PercentDecode(c.encoded), c.value);
    }
    // "+" stands for a space only when the second argument asks for it; by default it is kept as
    // it is.
    EXPECT_EQ(engine::PercentDecode("a+b", true), "a b");
    EXPECT_EQ(engine::PercentDecode("a+b"), "a+b");
    // A "%" without two hex digits after it makes the whole decode fail with nullopt, even when
    // good text comes before it, as in "ab%g0". An empty input is different: it decodes to the
    // empty text.
    for (const char* broken : {"%", "%4", "%zz", "ab%g0"}) EXPECT_EQ(engine::PercentDecode(broken), std::nullopt) << broken;
}

TEST(ServerRequest, CreateAppendsTheRouteParametersInOrderWithItsTimeOut) {
    // Values are matched to the route's parameter names by position alone, so their order here
    // must follow the route table. "p&w" has to arrive as p%26w, or its "&" would start a new
    // pair.
    engine::HttpRequest login = ServerRequest::Create("http://h/", ServerRoutes::PlayerLogin, {"Tobble 1", "p&w", "u-1"});
    EXPECT_EQ(login.url(), "http://h/?r=player/login&name=Tobble%201&password=p%26w&udid=u-1");
    EXPECT_EQ(login.method(), engine::HttpRequest::Method::Get);
    EXPECT_EQ(login.timeout(), 10);

    engine::HttpRequest create = ServerRequest::Create("http://h/", ServerRoutes::PlayerCreate, {"u", "s"});
    EXPECT_EQ(create.url(), "http://h/?r=player/create&udid=u&savedata=s");
    EXPECT_EQ(create.timeout(), 0);  // the engine's default: none

    // A form carries the parameters in its body (the end-to-end tests see the server read them): the address
    // names the route alone.
    engine::HttpRequest form = ServerRequest::CreateForm("http://h/", ServerRoutes::PlayerResult, {"k", "1", "d", "seed 1\n", "2", "t", "s"});
    EXPECT_EQ(form.url(), "http://h/?r=player/result");
    EXPECT_EQ(form.method(), engine::HttpRequest::Method::Post);
    EXPECT_EQ(form.timeout(), 10);

    // This route gets no values by position; the separate last argument is what appears as
    // version=7. The calls above leave it out, and their addresses carry no version.
    engine::HttpRequest check = ServerRequest::Create("http://h/", ServerRoutes::ConfigCheck, {}, "7");
    EXPECT_EQ(check.url(), "http://h/?r=config/check&version=7");
    EXPECT_EQ(check.timeout(), 10);
}

TEST(ServerRequest, EveryRouteOfTheTableIsDistinctAndParametersArePlainWords) {
    // The list is kept by hand, so a route added to ServerRoutes is covered by these checks only
    // once it is entered here too.
    const ServerRoute routes[] = {
        ServerRoutes::PlayerCreate, ServerRoutes::PlayerLogin, ServerRoutes::PlayerTitle, ServerRoutes::PlayerName,
        ServerRoutes::PlayerSetPassword, ServerRoutes::PlayerChangePassword, ServerRoutes::PlayerForgetChangePassword,
        ServerRoutes::PlayerEmailVerify, ServerRoutes::PlayerEmailVerifyConfirm, ServerRoutes::PlayerChangeCode,
        ServerRoutes::PlayerPic, ServerRoutes::PlayerSave, ServerRoutes::PlayerHighRank, ServerRoutes::PlayerTotalRank,
        ServerRoutes::PlayerResult, ServerRoutes::LbHigh, ServerRoutes::LbTotal, ServerRoutes::LbFriendHigh,
        ServerRoutes::LbFriendTotal, ServerRoutes::FriendList, ServerRoutes::FriendAdd, ServerRoutes::FriendConfirm,
        ServerRoutes::FriendReject, ServerRoutes::FriendCancel, ServerRoutes::FriendRemove, ServerRoutes::FriendResend,
        ServerRoutes::FriendNickname, ServerRoutes::FriendAvatar, ServerRoutes::EquipGet, ServerRoutes::EquipAdd,
        ServerRoutes::FlagsGet, ServerRoutes::FlagsAdd, ServerRoutes::ConfigCheck, ServerRoutes::FriendCheatAdd,
        ServerRoutes::PlayerCheatDelete,
    };
    for (std::size_t i = 0; i < std::size(routes); ++i) {
        // Starting j at i + 1 compares each pair once and never a route with itself.
        for (std::size_t j = i + 1; j < std::size(routes); ++j) EXPECT_NE(routes[i].route, routes[j].route);
        // A name that encoding leaves unchanged consists of unreserved characters alone, so it
        // reads the same in an address whether or not it is encoded.
        for (std::string_view p : routes[i].params) EXPECT_EQ(engine::PercentEncode(p), p) << routes[i].route;
    }
    // CreateForm above passes seven values for this route. Counting from 0, places 2 and 3 are
    // highdata and highlog, so "d" and "seed 1\n" belong to those two.
    EXPECT_EQ(ServerRoutes::PlayerResult.params.size(), 7u);
    EXPECT_EQ(ServerRoutes::PlayerResult.params[2], "highdata");
    EXPECT_EQ(ServerRoutes::PlayerResult.params[3], "highlog");
}

TEST(ServerRequest, TheDecidingDebugSwitchPicksTheRoot) {
    const std::string real = "http://real/";
    const std::string debug = "http://debug/";
    struct Case {
        bool onBuild, onEditor, inEditor;
        const std::string* expected;
    };
    // inEditor decides which switch counts: onEditor inside the editor, onBuild outside it. The
    // other one is ignored, so {true, false, true} gives the real root although onBuild is set.
    const Case cases[] = {
        {false, true, true, &debug},   // the editor talks to the debug root
        {false, true, false, &real},   // a device build to the real root
        {true, false, false, &debug},
        {true, false, true, &real},
        {false, false, false, &real},
        {true, true, false, &debug},
    };
    // Compares addresses, not texts: SelectRoot hands back a reference to one of its two
    // arguments, so both strings must outlive the result.
    for (const auto& c : cases)
        EXPECT_EQ(&ServerRequest::SelectRoot(real, debug, c.onBuild, c.onEditor, c.inEditor), c.expected);
}

}  // namespace
