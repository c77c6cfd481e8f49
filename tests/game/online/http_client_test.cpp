// The engine's HTTP client against the real server: awaited from routines, polled once per frame, the
// three outcomes, forms, and values that reach the server unchanged.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/net/http_client.h"
#include "game/online/server_reply.h"
#include "game/online/server_request.h"
#include "online_fixture.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_certificate.h"
#include "tests/support/world_pump.h"

namespace {

// Runs the engine's HTTP client against a server process, mostly by way of Run, which starts Fetch
// as a routine on a host object and steps the world until the routine has noted its outcome.
// Replies are taken in as frames run, so a request that is sent but never stepped stays in flight.
// Copies of an HttpRequest share one state: a test passes a copy to Run and afterwards reads the
// error from its own. The last test needs no server and checks sending without a world's client
// and sending twice.
class RoutineHost : public engine::Component {};

struct Outcome {
    bool finished = false;
    std::int64_t frameDone = 0;  // the frame in which the routine went on
    engine::HttpResult result = engine::HttpResult::InProgress;
    long status = 0;
    std::string text;
};

// The request is taken by value so that the coroutine keeps its own copy while suspended; a
// reference could dangle by the time it goes on. The outcome is a plain pointer and has to outlive
// the routine. finished is set last, after all the fields a waiting test reads.
engine::Routine Fetch(engine::HttpRequest request, Outcome* out) {
    co_await request.Send();
    out->frameDone = engine::World::Current().time().frameCount;
    out->result = request.result();
    out->status = request.responseCode();
    out->text = request.text();
    out->finished = true;
}

class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() : server_(DeveloperServer()) {}

    // Static because the constructor calls it while server_ is still being made. The developer
    // routes provide dev/echo, which the parameter and form tests read back.
    static test_support::ServerProcess::Options DeveloperServer() {
        test_support::ServerProcess::Options options;
        options.developerRoutes = true;
        return options;
    }

    Outcome Run(engine::HttpRequest request) {
        Outcome outcome;
        host().StartRoutine(Fetch(std::move(request), &outcome));
        // Waiting has to step the world, since it is the frames that poll the client and let the
        // routine go on.
        EXPECT_TRUE(test_support::StepUntil(online_.world(), [&] { return outcome.finished; }));
        return outcome;
    }
    // Makes the host object on first use and keeps a plain pointer to it; the world owns the
    // object, so the pointer is good only while that world lives.
    RoutineHost& host() {
        if (!host_) host_ = &online_.world().CreateObject("host").AddComponent<RoutineHost>();
        return *host_;
    }
    // The route travels as the parameter r, so further parameters in a target start with "&" and
    // not "?", as in "config/check&version=1".
    std::string Url(std::string_view target) { return ServerRequest::url(server_.root(), target); }

    // Declared before online_ and therefore destroyed after it, so the client ends while its
    // server is still there.
    test_support::ServerProcess server_;
    OnlineWorld online_;
    RoutineHost* host_ = nullptr;
};

TEST_F(HttpClientTest, ARoutineAwaitsAGetAndReadsStatusAndText) {
    server_.Get("/");  // the server is up
    const Outcome outcome = Run(engine::HttpRequest::Get(Url("config/check&version=1")));
    EXPECT_EQ(outcome.result, engine::HttpResult::Success);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.text, "1");  // nothing published: the asked version alone
}

TEST_F(HttpClientTest, ErrorStatusesAreHttpErrorsAndNoReplyIsANetworkError) {
    engine::HttpRequest unknown = engine::HttpRequest::Get(Url("no/such-route"));
    const Outcome notFound = Run(unknown);
    EXPECT_EQ(notFound.result, engine::HttpResult::HttpError);
    EXPECT_EQ(notFound.status, 404);
    EXPECT_EQ(notFound.text, "-404");
    // The 404 came with a status and a body, but for the game's reply handling it still counts as
    // a failed transport.
    EXPECT_EQ(ServerReply::Of(unknown).TransportErrorText(), "Http Error");

    // A port where nothing listens any more.
    std::string root;
    {
        // This server ends with the inner block and its root is copied out first, which leaves a
        // well-formed address with no server behind it.
        test_support::ServerProcess gone;
        root = gone.root();
    }
    engine::HttpRequest refused = engine::HttpRequest::Get(root + "?r=config/check&version=1");
    const Outcome gone = Run(refused);
    EXPECT_EQ(gone.result, engine::HttpResult::NetworkError);
    // No reply arrived, so there is no status to report and it stays 0.
    EXPECT_EQ(gone.status, 0);
    EXPECT_FALSE(refused.error().empty());
    EXPECT_EQ(ServerReply::Of(refused).TransportErrorText(), "Network Error");
}

TEST_F(HttpClientTest, AnHttpsServerWithACertificateNoAuthorityIssuedIsRefused) {
    // The server speaks HTTPS with a certificate of its own making; the client checks it and refuses.
    test_support::TempFolder keys("floebolt-tls");
    // The files must exist before the server starts with the patch that refers to them. The folder
    // is declared ahead of tls and so outlives that server.
    test_support::TestCertificate certificate;
    ASSERT_TRUE(certificate.MakeIn(keys.path()));
    test_support::ServerProcess::Options options;
    options.https = true;
    options.settingsPatch = certificate.SettingsPatch();
    test_support::ServerProcess tls(options);
    ASSERT_TRUE(tls.root().starts_with("https://"));
    // Shows that the server is up and answering, so the refusal below comes from the certificate
    // check and not from a dead port.
    EXPECT_EQ(tls.Get("/?r=config/check&version=1").body, "1");  // it answers over TLS (unchecked here)

    engine::HttpRequest request = engine::HttpRequest::Get(tls.root() + "?r=config/check&version=1");
    const Outcome outcome = Run(request);
    EXPECT_EQ(outcome.result, engine::HttpResult::NetworkError);
    EXPECT_NE(request.error().find("certificate"), std::string::npos) << request.error();
    // Plain HTTP to the TLS port is no way around it.
    const std::string plain = "http://127.0.0.1:" + std::to_string(tls.port()) + "/?r=config/check&version=1";
    // Only success is ruled out, since either kind of failure would do here.
    EXPECT_NE(Run(engine::HttpRequest::Get(plain)).result, engine::HttpResult::Success);
}

TEST_F(HttpClientTest, ATimeOutEndsARequestThatGetsNoReplyAsANetworkError) {
    // A socket that accepts connections into its backlog and never answers.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one at bind; getsockname then reads
    // back which one it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The system completes connections into the backlog without any accept call, so the client
    // does connect and then waits for a reply that never comes.
    ASSERT_EQ(::listen(silent, 4), 0);
    socklen_t size = sizeof address;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size);
    engine::HttpRequest request =
        engine::HttpRequest::Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/?r=x");
    request.SetTimeout(1);
    const Outcome outcome = Run(request);
    ::close(silent);
    EXPECT_EQ(outcome.result, engine::HttpResult::NetworkError);
    // The first letter is left out so that both "Timeout" and "timeout" match.
    EXPECT_NE(request.error().find("imeout"), std::string::npos) << request.error();
}

TEST_F(HttpClientTest, RepliesArriveAtTheStartOfAFrameAndTheRoutineGoesOnInThatFrame) {
    engine::HttpRequest request = engine::HttpRequest::Get(Url("config/check&version=1"));
    Outcome outcome;
    host().StartRoutine(Fetch(request, &outcome));
    std::int64_t frameOfReply = -1;
    ASSERT_TRUE(test_support::StepUntil(online_.world(), [&] {
        // Notes only the first frame in which the reply is seen; -1 means not yet. If the routine
        // went on a frame late, the reply would be noted in frame n and frameDone would be n + 1.
        if (request.isDone() && frameOfReply < 0) frameOfReply = online_.world().time().frameCount;
        return outcome.finished;
    }));
    EXPECT_EQ(outcome.frameDone, frameOfReply);
}

TEST_F(HttpClientTest, AValueWithSpecialAndNonAsciiCharactersArrivesUnchangedAsOneValue) {
    // Unescaped, "&" would start a new parameter, "#" would cut off the rest, "+" could turn into
    // a space and "%" would begin an escape.
    const std::string value = "a&b=c#d+e f/g?h%i;j\"k'加✓";
    engine::HttpRequest request = engine::HttpRequest::Get(Url("dev/echo"));
    ServerRequest::AddGetParam(request, "comment", value);
    ServerRequest::AddGetParam(request, "target", "12");
    const Outcome outcome = Run(request);
    ASSERT_EQ(outcome.result, engine::HttpResult::Success) << outcome.text;
    const auto echoed = nlohmann::json::parse(outcome.text);
    // The echo answers a list of values per name, so a name that arrived twice would show up as a
    // longer list.
    EXPECT_EQ(echoed["comment"], nlohmann::json::array({value}));
    EXPECT_EQ(echoed["target"], nlohmann::json::array({"12"}));
    EXPECT_EQ(echoed.size(), 3u);  // r, comment, target: nothing split off
}

TEST_F(HttpClientTest, PostSendsFormFieldsAndFileParts) {
    engine::HttpRequest form = engine::HttpRequest::Post(Url("dev/echo"));
    // "=" and "&" separate the fields of a form body, so they have to be escaped on the way and
    // restored by the server.
    form.AddFormField("pic", "ab-c~=&");
    const Outcome fields = Run(form);
    ASSERT_EQ(fields.result, engine::HttpResult::Success);
    EXPECT_EQ(nlohmann::json::parse(fields.text)["pic"], nlohmann::json::array({"ab-c~=&"}));

    engine::HttpRequest upload = engine::HttpRequest::Post(Url("dev/echo"));
    upload.AddFormField("pic", "-1");
    // The length 6 is needed because the text holds a NUL, at which a plain C string would end
    // after "PNG".
    const std::string bytes("PNG\0\x01\x7F", 6);  // the echo answers JSON text, so bytes stay below 128 here
    upload.AddFormFile("file", "avatar.png", bytes, "image/png");
    const Outcome parts = Run(upload);
    ASSERT_EQ(parts.result, engine::HttpResult::Success);
    const auto echoed = nlohmann::json::parse(parts.text);
    EXPECT_EQ(echoed["pic"], nlohmann::json::array({"-1"}));
    EXPECT_EQ(echoed["file"][0].get<std::string>(), bytes);
}

TEST_F(HttpClientTest, AbortEndsARequestAndAClientGoneEndsTheRestWithoutHarm) {
    engine::HttpRequest aborted = engine::HttpRequest::Get(Url("config/check&version=1"));
    aborted.Send();
    // No frame runs between Send and Abort, so the request must be done, and gone from the
    // client's count, at once.
    aborted.Abort();
    EXPECT_TRUE(aborted.isDone());
    EXPECT_TRUE(aborted.isNetworkError());
    EXPECT_EQ(online_.world().Get<engine::HttpClient>().inFlight(), 0u);

    engine::HttpRequest orphan = engine::HttpRequest::Get(Url("config/check&version=1"));
    orphan.Send();
    // The handle orphan outlives the client, so the client has to finish it with an error as it
    // ends, and the Abort afterwards must manage without a client.
    online_.Close();  // the world and its client end while the request is in flight
    EXPECT_TRUE(orphan.isNetworkError());
    orphan.Abort();  // harmless afterwards
}

TEST(HttpClient, ARequestWithoutAClientOrSentTwiceFailsAtOnce) {
    engine::World world;
    // Send without an argument looks for the client in the current world, and this one has none,
    // so the request fails at once. The sink keeps the log message of this expected failure out of
    // the test output.
    world.MakeCurrent();
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    engine::HttpRequest request = engine::HttpRequest::Get("http://127.0.0.1:1/");
    request.Send();
    EXPECT_TRUE(request.isNetworkError());
    engine::Log::SetSink({});

    engine::HttpClient client;
    engine::HttpRequest twice = engine::HttpRequest::Get("http://127.0.0.1:1/");
    // The client is passed in directly here. The second Send must not start another transfer, so
    // the count stays at 1.
    twice.Send(client);
    twice.Send(client);
    EXPECT_EQ(client.inFlight(), 1u);
}

}  // namespace
