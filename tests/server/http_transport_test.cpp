// The server's HTTP transport against hostile clients, on the real server: bodies that unpack or stream
// past the limit, replies multiplied by ranges, slow and silent connections, and a stop while a client
// trickles. Memory is the server's own peak resident size (VmHWM) around the request.
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <brotli/encode.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "tests/server/raw_connection.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_certificate.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test_support::RawConnection;
using test_support::ServerProcess;

constexpr long kMiB = 1024;  // in KiB, as VmHWM counts
constexpr long kGrowthAllowedKiB = 48 * kMiB;

std::string Gzip(std::size_t zeros) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    const std::string block(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    for (std::size_t left = zeros; left > 0 || z.avail_in > 0;) {
        if (z.avail_in == 0) {
            const std::size_t n = std::min(left, block.size());
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
            z.avail_in = static_cast<uInt>(n);
            left -= n;
        }
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, left == 0 && z.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
        if (left == 0 && z.avail_in == 0) break;
    }
    deflateEnd(&z);
    return out;
}

std::string Brotli(std::size_t zeros) {
    const std::string input(zeros, '\0');
    std::size_t size = BrotliEncoderMaxCompressedSize(input.size());
    std::string out(size, '\0');
    BrotliEncoderCompress(1, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, input.size(),
                          reinterpret_cast<const uint8_t*>(input.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
    out.resize(size);
    return out;
}

std::string Post(const std::string& headers, const std::string& body) {
    return "POST /?r=player/pic HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
           headers + "\r\n" + body;
}

class HttpTransportTest : public ::testing::Test {
protected:
    static ServerProcess::Options With(std::string patch) {
        ServerProcess::Options options;
        options.settingsPatch = std::move(patch);
        return options;
    }
};

TEST_F(HttpTransportTest, CompressedBodiesAreRefusedWithoutBeingUnpacked) {
    ServerProcess server;
    const struct {
        const char* encoding;
        std::string body;
    } cases[] = {
        {"gzip", Gzip(std::size_t{256} << 20)},    // about 250 KB that unpack to 256 MiB
        {"br", Brotli(std::size_t{256} << 20)},    // a few hundred bytes that unpack to 256 MiB
    };
    for (const auto& c : cases) {
        const long before = server.peakMemoryKiB();
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.Send(Post("Content-Encoding: " + std::string(c.encoding) +
                                             "\r\nContent-Length: " + std::to_string(c.body.size()) + "\r\n",
                                         c.body)));
        const auto reply = connection.Read(10s);
        const long growth = server.peakMemoryKiB() - before;
        std::printf("[ figures ] %s body of %zu bytes: peak memory +%ld KiB, status %d\n", c.encoding, c.body.size(),
                    growth, reply.status);
        EXPECT_EQ(reply.status, 415) << c.encoding;
        EXPECT_LT(growth, kGrowthAllowedKiB) << c.encoding;
    }
    EXPECT_EQ(server.Get("/?r=config/check&version=0").status, 200);
}

TEST_F(HttpTransportTest, ChunkedBodiesHoldTheSameLimitAsDeclaredOnes) {
    ServerProcess server;
    const auto chunked = [](std::size_t total) {
        const std::string chunk(1 << 16, 'a');
        std::string body;
        for (std::size_t sent = 0; sent < total; sent += chunk.size()) body += "10000\r\n" + chunk + "\r\n";
        return body + "0\r\n\r\n";
    };
    {
        const long before = server.peakMemoryKiB();
        RawConnection connection(server.port());
        // 256 MiB in chunks: the server stops reading at its limit; the rest may not get through.
        std::thread sender([&] {
            const std::string body = chunked(std::size_t{256} << 20);
            connection.Send(Post("Transfer-Encoding: chunked\r\n", body), 10s);
        });
        const auto reply = connection.Read(15s, 1);  // the reply head, whenever it comes
        sender.join();
        const long growth = server.peakMemoryKiB() - before;
        std::printf("[ figures ] chunked body of 256 MiB: peak memory +%ld KiB, status %d\n", growth, reply.status);
        EXPECT_EQ(reply.status, 413);
        EXPECT_LT(growth, kGrowthAllowedKiB);
    }
    // A small chunked body is read and answered as usual (no session: -1).
    RawConnection connection(server.port());
    ASSERT_TRUE(connection.Send(Post("Transfer-Encoding: chunked\r\n", "b\r\nsekey=x&pic\r\n2\r\n=1\r\n0\r\n\r\n")));
    const auto reply = connection.ReadWhole(5s);
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.start.find("\r\n\r\n-1"), std::string::npos) << reply.start;
}

// A form is read up to the body limit whatever its size (a long run's recording is tens of KiB): the route
// named in the body is found, so the form was parsed; past the limit it is refused as too large.
TEST_F(HttpTransportTest, FormsOfAnySizeWithinTheBodyLimitAreRead) {
    ServerProcess server(With(R"({"http": {"maxBodyBytes": 200000}, "replayMaxBytes": 100000})"));
    const struct {
        std::size_t padding;
        int status;
    } cases[] = {{10, 200}, {8192, 200}, {150000, 200}, {200000, 413}};
    for (const auto& c : cases) {
        const std::string body = "r=config/check&version=0&pad=" + std::string(c.padding, 'a');
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.Send("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                    "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body, 10s));
        const auto reply = connection.ReadWhole(10s);
        EXPECT_EQ(reply.status, c.status) << c.padding << ": " << reply.start;
    }
}

TEST_F(HttpTransportTest, RangesAreIgnoredAndTheReplyComesWholeOnce) {
    test_support::TempFolder tables("floebolt-range-tables");
    std::filesystem::create_directories(tables / "2");
    {
        std::ofstream csv(tables / "2" / "General.csv");
        csv << "key,value\n";
        for (int i = 0; i < 6000; ++i) csv << "Key" << i << ",value number " << i << "\n";  // about 150 KB
    }
    ServerProcess::Options options;
    options.tablesDir = tables.path();
    ServerProcess server(options);
    const std::size_t whole = server.Get("/?r=config/check&version=1").body.size();
    ASSERT_GT(whole, 100000u);

    std::string ranges = "bytes=0-";
    while (ranges.size() < 7900) ranges += ",0-";
    const long before = server.peakMemoryKiB();
    RawConnection connection(server.port());
    ASSERT_TRUE(connection.Send("GET /?r=config/check&version=1 HTTP/1.1\r\nHost: x\r\nRange: " + ranges + "\r\n\r\n"));
    const auto reply = connection.ReadWhole(30s);
    const long growth = server.peakMemoryKiB() - before;
    std::printf("[ figures ] %zu ranges over a %zu-byte reply: peak memory +%ld KiB, %zu bytes sent\n",
                ranges.size() / 3, whole, growth, reply.bytes);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(RawConnection::ContentLength(reply.start), whole);
    EXPECT_LT(growth, kGrowthAllowedKiB);
}

// Replies are held until whole; an interim reply must still reach a client that waits for it before it
// sends its body, and a kept-alive connection gets each reply whole before its next request.
TEST_F(HttpTransportTest, HeldRepliesStillLeaveWhenTheClientWaitsForThem) {
    ServerProcess server;
    RawConnection connection(server.port());
    const std::string body = "sekey=x&pic=1";
    ASSERT_TRUE(connection.Send(Post("Expect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) + "\r\n", "")));
    const auto interim = connection.Read(5s, 25);
    ASSERT_TRUE(interim.start.starts_with("HTTP/1.1 100 Continue\r\n\r\n")) << interim.start;
    ASSERT_TRUE(connection.Send(body));
    const auto reply = connection.ReadWhole(5s);
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.start.find("\r\n\r\n-1"), std::string::npos) << reply.start;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(connection.Send("GET /?r=player/high-rank&sekey=x HTTP/1.1\r\nHost: x\r\n\r\n"));
        const auto next = connection.ReadWhole(5s);
        EXPECT_EQ(next.status, 200) << "request " << i;
        EXPECT_FALSE(next.closed) << "request " << i;
    }
}

TEST_F(HttpTransportTest, SlowAndSilentClientsDoNotHoldOthersUp) {
    ServerProcess server;  // eight workers
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int i = 0; i < 80; ++i) silent.push_back(std::make_unique<RawConnection>(server.port()));
    std::vector<std::unique_ptr<RawConnection>> tricklers;
    for (int i = 0; i < 8; ++i) tricklers.push_back(std::make_unique<RawConnection>(server.port()));
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        const std::string head = "GET /?r=config/check&version=0 HTTP/1.1\r\nHost: x\r\nX-Padding: ";
        for (std::size_t i = 0; !done.load(); i = (i + 1) % head.size()) {
            for (auto& t : tricklers) t->Send(std::string_view(&head[i], 1), 100ms);
            std::this_thread::sleep_for(50ms);
        }
    });
    std::this_thread::sleep_for(500ms);  // every slow client has started

    const auto start = Clock::now();
    httplib::Client client(server.host(), server.port());
    client.set_read_timeout(25, 0);
    const auto result = client.Get("/?r=config/check&version=0");
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    done = true;
    trickle.join();
    std::printf("[ figures ] a normal request beside 80 silent and 8 trickling clients: %lld ms\n",
                static_cast<long long>(waited.count()));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_LT(waited, 3s);  // before, it waited for the silent ones' read time-outs (19 s)
}

TEST_F(HttpTransportTest, HeadsMustArriveInTimeAndTheNumberOfConnectionsIsBounded) {
    // The header time leaves room for a loaded machine: the held connections must still be waiting when the
    // extra one comes.
    ServerProcess server(With(R"({"http": {"headerSeconds": 3, "maxConnections": 6}})"));
    // The start-up probe's connection holds a place until the server has seen it close: let it go first.
    std::this_thread::sleep_for(500ms);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 6; ++i) held.push_back(std::make_unique<RawConnection>(server.port()));
    std::this_thread::sleep_for(200ms);
    RawConnection extra(server.port());
    const auto refused = extra.Read(2s);
    EXPECT_EQ(refused.status, 503);  // answered at once, not queued
    EXPECT_TRUE(refused.closed);

    const auto late = held[0]->Read(8s);  // silent past the header time
    EXPECT_EQ(late.status, 408);
    EXPECT_TRUE(late.closed);
    EXPECT_EQ(server.Get("/?r=config/check&version=0").status, 200);  // the room has space again
    const std::string metrics = server.Get("/metrics").body;
    EXPECT_NE(metrics.find("floebolt_connections_refused_total{reason=\"full\"} 1\n"), std::string::npos) << metrics;
    EXPECT_EQ(metrics.find("floebolt_connections_refused_total{reason=\"late\"} 0\n"), std::string::npos);
}

// A client that keeps a connection for its next request must never read a stale refusal there as that
// request's reply: an idle kept-alive connection is closed without a word when its time runs out.
TEST_F(HttpTransportTest, AnIdleKeptAliveConnectionClosesWithoutAReply) {
    ServerProcess server(With(R"({"http": {"keepAliveSeconds": 1}})"));
    RawConnection kept(server.port());
    ASSERT_TRUE(kept.Send("GET /?r=config/check&version=0 HTTP/1.1\r\nHost: x\r\n\r\n"));
    const auto first = kept.ReadWhole(3s);
    ASSERT_EQ(first.status, 200);
    ASSERT_FALSE(first.closed);
    const auto after = kept.Read(4s);  // past the keep-alive time
    EXPECT_TRUE(after.closed);
    EXPECT_EQ(after.bytes, 0u) << after.start;
}

TEST_F(HttpTransportTest, AStopEndsWithinSecondsWhileAClientTrickles) {
    ServerProcess server;
    RawConnection head(server.port());
    RawConnection body(server.port());
    ASSERT_TRUE(body.Send(Post("Content-Length: 100000\r\n", "sekey=")));
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        for (int i = 0; !done.load() && i < 400; ++i) {
            head.Send("G", 50ms);
            body.Send("x", 50ms);
            std::this_thread::sleep_for(50ms);
        }
    });
    std::this_thread::sleep_for(500ms);
    const auto start = Clock::now();
    const int status = server.Stop();
    const auto took = Clock::now() - start;
    done = true;
    trickle.join();
    std::printf("[ figures ] stop beside trickling clients: %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    EXPECT_EQ(status, 0);
    EXPECT_LT(took, 3s);
}

TEST_F(HttpTransportTest, HttpsIsServedWithTheConfiguredCertificate) {
    test_support::TempFolder keys("floebolt-tls");
    test_support::TestCertificate certificate;
    ASSERT_TRUE(certificate.MakeIn(keys.path()));
    const auto& cert = certificate.certificate;
    ServerProcess::Options options = With(certificate.SettingsPatch());
    options.https = true;
    ServerProcess server(options);

    httplib::SSLClient trusting(server.host(), server.port());
    trusting.set_ca_cert_path(cert.c_str());
    trusting.enable_server_certificate_verification(true);
    const auto reply = trusting.Get("/?r=config/check&version=1");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "1");
    httplib::SSLClient checking(server.host(), server.port());  // the system's authorities only
    checking.enable_server_certificate_verification(true);
    EXPECT_FALSE(checking.Get("/?r=config/check&version=1"));

    RawConnection plain(server.port());  // plain HTTP on the TLS port gets no reply
    ASSERT_TRUE(plain.Send("GET /?r=config/check&version=1 HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(plain.Read(3s).status, 0);

    ServerProcess::Options wrongKey = With(R"({"http": {"tlsCertificate": ")" + cert.string() + R"(", "tlsKey": ")" +
                                           cert.string() + R"("}})");
    EXPECT_THROW(ServerProcess{wrongKey}, std::runtime_error);
}

}  // namespace
