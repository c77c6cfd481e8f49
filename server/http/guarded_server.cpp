/*
 * Puts a ConnectionRoom between the HTTP library's accept loop and its request handling. An
 * accepted socket goes from process_and_close_socket into the room; later a worker calls ServeOne,
 * which wraps it in a DeadlineStream, lets process_request parse and answer, and tells the room
 * whether to keep, drain or close it. CheckBeforeRouting and BodyOverLimit reach the current
 * request's state through the thread-local tExchange, which ServeOne sets before process_request.
 */
#include "server/http/guarded_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "server/http/deadline_stream.h"

namespace server {
namespace {

// Chunk-size lines around a chunked body's data: its budget on the wire is the limit plus this.
constexpr std::size_t kChunkAllowance = 64 * 1024;

// What the request being served on this thread has shown so far.
struct Exchange {
    const DeadlineStream* stream = nullptr;
    bool closeAfter = false;  // the connection ends after this reply (a refused or unread body)
};
// Points at a local variable of ServeOne, which therefore sets it back to null before returning.
thread_local Exchange* tExchange = nullptr;

// The library hands each accepted connection to a task queue; this one runs it on the accepting thread,
// where GuardedServer only hands it on to the room (never waits).
class InlineTaskQueue : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    // There is no queue or thread to end here; the workers belong to the room.
    void shutdown() override {}
};

std::string Lower(std::string text) {
    // The unsigned char keeps bytes above 0x7F from reaching tolower as negative numbers, which is
    // undefined behaviour.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

GuardedServer::GuardedServer(const HttpLimits& limits, int workers) : limits_(limits) {
    // An empty certificate path means plain HTTP.
    if (!limits.tlsCertificate.empty()) {
        tls_ = SSL_CTX_new(TLS_server_method());
        if (!tls_ || SSL_CTX_set_min_proto_version(tls_, TLS1_2_VERSION) != 1 ||
            SSL_CTX_use_certificate_chain_file(tls_, limits.tlsCertificate.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(tls_, limits.tlsKey.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_check_private_key(tls_) != 1) {
            // The destructor does not run when a constructor throws, so the context is freed here.
            if (tls_) SSL_CTX_free(tls_);
            throw std::runtime_error("cannot use the TLS certificate " + limits.tlsCertificate.string() + " with the key " +
                                     limits.tlsKey.string());
        }
        // Lets a repeated SSL_write pass its bytes from another address, provided the contents are
        // the same.
        SSL_CTX_set_mode(tls_, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    }
    ConnectionRoom::Limits room;
    room.waitForHead = tls_ == nullptr;
    room.maxConnections = limits.maxConnections;
    room.headTime = std::chrono::seconds(limits.headerSeconds);
    room.idleTime = std::chrono::seconds(limits.keepAliveSeconds);
    room.workers = workers;
    // The room's threads start here, but ServeOne runs only for an admitted socket, so the
    // settings below are in place before the first request.
    room_ = std::make_unique<ConnectionRoom>(room, [this](int fd, std::string head) { return ServeOne(fd, std::move(head)); });
    new_task_queue = [] { return new InlineTaskQueue; };
    set_payload_max_length(static_cast<std::size_t>(limits.maxBodyBytes));
    set_keep_alive_timeout(limits.keepAliveSeconds);
    set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) { return CheckBeforeRouting(request, response); });
}

GuardedServer::~GuardedServer() {
    // The workers use tls_ in ServeOne, so they must have ended before the context is freed.
    room_->Stop();
    if (tls_) SSL_CTX_free(tls_);
}

// Returns a session the caller has to free, or null when the handshake fails, takes longer than
// headerSeconds or meets a stop. The socket is made non-blocking because SSL_accept could
// otherwise wait past the deadline, and DeadlineStream relies on it afterwards. Freeing the
// session leaves fd open; closing it is up to the room.
SSL* GuardedServer::Handshake(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    SSL* session = SSL_new(tls_);
    if (!session || SSL_set_fd(session, fd) != 1) {
        SSL_free(session);
        return nullptr;
    }
    const auto deadline = DeadlineStream::Clock::now() + std::chrono::seconds(limits_.headerSeconds);
    while (true) {
        const int rc = SSL_accept(session);
        if (rc == 1) return session;
        const int error = SSL_get_error(session, rc);
        const auto now = DeadlineStream::Clock::now();
        if ((error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) || now >= deadline || room_->stopping().load()) {
            SSL_free(session);
            return nullptr;
        }
        // Waits in the direction TLS asks for, 100 ms at most so a stop is noticed. The cast
        // rounds down, and the + 1 makes up for it: with 0.4 ms left the wait is 1 ms, not 0.
        pollfd p{fd, static_cast<short>(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
        ::poll(&p, 1, static_cast<int>(std::min<long long>(100, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1)));
    }
}

void GuardedServer::StopConnections() { room_->Stop(); }

// False as well when this thread has no request in progress.
bool GuardedServer::BodyOverLimit() { return tExchange && tExchange->stream && tExchange->stream->overBudget(); }

bool GuardedServer::process_and_close_socket(socket_t sock) {
    // Replies leave whole in one write; nothing is worth holding back for the next one.
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Despite the method's name nothing is served here. The room owns the socket from this call on
    // and may have closed it before Admit returns, so it must not be used afterwards.
    room_->Admit(sock);
    return true;
}

ConnectionRoom::After GuardedServer::ServeOne(int fd, std::string head) {
    if (tls_) {
        // Over TLS the head is read here, so its time and bytes count too; one request a connection.
        SSL* session = Handshake(fd);
        if (!session) return ConnectionRoom::After::Close;
        const auto now = DeadlineStream::Clock::now();
        // Head and body come through this one stream, so their times and sizes are added up. With
        // maxBodyBytes at 1048576 the budget is 16384 + 1048576 + 65536 = 1130496 bytes.
        DeadlineStream stream(fd, {}, now + std::chrono::seconds(limits_.headerSeconds + limits_.bodySeconds),
                              16384 + static_cast<std::size_t>(limits_.maxBodyBytes) + kChunkAllowance,
                              std::chrono::seconds(limits_.bodySeconds), room_->stopping(), session);
        Exchange exchange{&stream};
        tExchange = &exchange;
        bool connectionClosed = false;
        process_request(stream, true, connectionClosed, [session](httplib::Request& request) { request.ssl = session; });
        // The stream only collects what is written, so the reply has to be flushed before
        // SSL_shutdown ends the sending side.
        stream.Flush();
        tExchange = nullptr;
        SSL_shutdown(session);
        SSL_free(session);
        return ConnectionRoom::After::Close;
    }
    const auto now = DeadlineStream::Clock::now();
    DeadlineStream stream(fd, std::move(head), now + std::chrono::seconds(limits_.bodySeconds),
                          static_cast<std::size_t>(limits_.maxBodyBytes) + kChunkAllowance,
                          std::chrono::seconds(limits_.bodySeconds), room_->stopping());
    Exchange exchange{&stream};
    tExchange = &exchange;
    bool connectionClosed = false;
    // A reply that could not leave whole counts as unanswered, so its connection is not used
    // again.
    const bool answered = process_request(stream, false, connectionClosed, {}) && stream.Flush();
    tExchange = nullptr;
    // Going over the budget sets failed() as well, so it is excepted here and reaches Drain: the
    // client may still be sending, and a plain close could lose it the reply.
    if (!answered || (stream.failed() && !stream.overBudget())) return ConnectionRoom::After::Close;
    if (exchange.closeAfter || stream.overBudget()) return ConnectionRoom::After::Drain;
    return connectionClosed ? ConnectionRoom::After::Close : ConnectionRoom::After::Keep;
}

httplib::Server::HandlerResponse GuardedServer::CheckBeforeRouting(const httplib::Request& request,
                                                                    httplib::Response& response) {
    // Replies are whole: a Range header is ignored rather than multiplying the reply.
    const_cast<httplib::Request&>(request).ranges.clear();

    // Handled ends the routing with this reply. The body is a minus sign and the status, -413 for
    // 413, as in the room's own refusals. On plain HTTP closeAfter makes ServeOne drain the
    // connection, so the unread body is not taken for a request.
    const auto refuse = [&](int status) {
        response.status = status;
        response.set_content("-" + std::to_string(status), "text/plain; charset=utf-8");
        response.set_header("Connection", "close");
        if (tExchange) tExchange->closeAfter = true;  // the body is left unread
        return HandlerResponse::Handled;
    };
    if (request.has_header("Content-Encoding") && Lower(request.get_header_value("Content-Encoding")) != "identity")
        return refuse(415);
    const bool chunked = request.has_header("Transfer-Encoding");
    // Only chunked by itself is accepted, in upper or lower case; a list such as gzip, chunked
    // gets 501.
    if (chunked && Lower(request.get_header_value("Transfer-Encoding")) != "chunked") return refuse(501);
    bool hasBody = chunked;
    if (request.has_header("Content-Length")) {
        const std::string text = request.get_header_value("Content-Length");
        std::uint64_t length = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
        // from_chars stops at the first character that is not a digit, so the end is compared too:
        // 12abc, +5, an empty value and a number beyond 64 bits all get 400.
        if (error != std::errc() || end != text.data() + text.size()) return refuse(400);
        // Refused by the announced length, before the body is read; a length equal to the limit
        // passes. A chunked body announces none, and the stream's budget bounds it instead.
        if (length > static_cast<std::uint64_t>(limits_.maxBodyBytes)) return refuse(413);
        hasBody = hasBody || length > 0;
    }
    // Only a POST's body is read; any other body would be taken for the next request.
    if (hasBody && request.method != "POST" && tExchange) tExchange->closeAfter = true;
    return HandlerResponse::Unhandled;
}

}  // namespace server
