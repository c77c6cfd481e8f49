// Telling replies apart and splitting payloads.
#include <gtest/gtest.h>

#include "engine/strings/text_fields.h"
#include "game/online/server_reply.h"

namespace {

// The first character alone decides, so a lone "-" is an error reply, while " -1" with its leading
// space and "abc-1" are payloads. An empty text is a payload as well, not a failure.
TEST(ServerReply, TextsBeginningWithMinusAreErrorReplies) {
    struct Case {
        const char* text;
        ServerReply::Kind kind;
    };
    const Case cases[] = {
        {"-1", ServerReply::Kind::ErrorReply},   {"-999", ServerReply::Kind::ErrorReply},
        {"-", ServerReply::Kind::ErrorReply},    {"0", ServerReply::Kind::Payload},
        {"", ServerReply::Kind::Payload},        {"12;Tobble;key;FC", ServerReply::Kind::Payload},
        {" -1", ServerReply::Kind::Payload},     {"abc-1", ServerReply::Kind::Payload},
    };
    for (const auto& c : cases) {
        const ServerReply reply = ServerReply::FromText(c.text);
        EXPECT_EQ(reply.kind(), c.kind) << c.text;
        EXPECT_FALSE(reply.isTransportFailure());
        EXPECT_EQ(reply.TransportErrorText(), "");
    }
    // The key is the given prefix with the reply text joined on as it stands; the space between
    // them comes from the caller.
    EXPECT_EQ(ServerReply::FromText("-3").ErrorKey("player/name "), "player/name -3");
}

TEST(ServerReply, PayloadsSplitExactlyKeepingEmptyPieces) {
    const ServerReply fields = ServerReply::FromText("12;Tobble;;FC");
    EXPECT_EQ(fields.Fields(), (std::vector<std::string_view>{"12", "Tobble", "", "FC"}));
    // Blocks end at \r only, so \n stays inside them: this text gives "a\nb", "c\n" and "d", and
    // the first block can then be split into lines.
    const ServerReply blocks = ServerReply::FromText("a\nb\rc\n\rd");
    EXPECT_EQ(blocks.Blocks(), (std::vector<std::string_view>{"a\nb", "c\n", "d"}));
    EXPECT_EQ(engine::Split(blocks.Blocks()[0], '\n'), (std::vector<std::string_view>{"a", "b"}));
    // An empty text still gives one empty line, and a closing \n adds an empty last one, so code
    // that counts lines must allow for it.
    EXPECT_EQ(ServerReply::FromText("").Lines(), (std::vector<std::string_view>{""}));
    EXPECT_EQ(ServerReply::FromText("x\n").Lines(), (std::vector<std::string_view>{"x", ""}));
}

TEST(ServerReply, ARequestThatNeverFinishedCountsAsANetworkError) {
    const engine::HttpRequest request = engine::HttpRequest::Get("http://127.0.0.1:1/");
    const ServerReply reply = ServerReply::Of(request);
    EXPECT_EQ(reply.kind(), ServerReply::Kind::NetworkError);
    EXPECT_EQ(reply.TransportErrorText(), "Network Error");
}

TEST(ServerReply, ATransportFailureIsLoggedWithRouteAndServerButNotItsParameters) {
    const ServerReply reply =
        ServerReply::Of(engine::HttpRequest::Get("http://127.0.0.1:1/?r=player/title&sekey=SECRET&picversion=0"));
    // The warning names the route taken from r and the server root; the rest of the query is left
    // out.
    const std::string line = reply.TransportWarning();
    EXPECT_TRUE(line.starts_with("player/title: cannot reach the game server at http://127.0.0.1:1/")) << line;
    EXPECT_TRUE(line.ends_with("the game goes on offline")) << line;
    EXPECT_EQ(line.find("SECRET"), std::string::npos) << "a session key never reaches the log";
}

}  // namespace
