#include "server/http/guarded_server.h"

#include <algorithm>
#include <cctype>
#include <charconv>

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
thread_local Exchange* tExchange = nullptr;

// The library hands each accepted connection to a task queue; this one runs it on the accepting thread,
// where GuardedServer only hands it on to the room (never waits).
class InlineTaskQueue : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

GuardedServer::GuardedServer(const HttpLimits& limits, int workers) : limits_(limits) {
    ConnectionRoom::Limits room;
    room.maxConnections = limits.maxConnections;
    room.headTime = std::chrono::seconds(limits.headerSeconds);
    room.idleTime = std::chrono::seconds(limits.keepAliveSeconds);
    room.workers = workers;
    room_ = std::make_unique<ConnectionRoom>(room, [this](int fd, std::string head) { return ServeOne(fd, std::move(head)); });
    new_task_queue = [] { return new InlineTaskQueue; };
    set_payload_max_length(static_cast<std::size_t>(limits.maxBodyBytes));
    set_keep_alive_timeout(limits.keepAliveSeconds);
    set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) { return CheckBeforeRouting(request, response); });
}

GuardedServer::~GuardedServer() { room_->Stop(); }

void GuardedServer::StopConnections() { room_->Stop(); }

bool GuardedServer::BodyOverLimit() { return tExchange && tExchange->stream && tExchange->stream->overBudget(); }

bool GuardedServer::process_and_close_socket(socket_t sock) {
    room_->Admit(sock);
    return true;
}

ConnectionRoom::After GuardedServer::ServeOne(int fd, std::string head) {
    const auto now = DeadlineStream::Clock::now();
    DeadlineStream stream(fd, std::move(head), now + std::chrono::seconds(limits_.bodySeconds),
                          static_cast<std::size_t>(limits_.maxBodyBytes) + kChunkAllowance,
                          std::chrono::seconds(limits_.bodySeconds), room_->stopping());
    Exchange exchange{&stream};
    tExchange = &exchange;
    bool connectionClosed = false;
    const bool answered = process_request(stream, false, connectionClosed, {});
    tExchange = nullptr;
    if (!answered || (stream.failed() && !stream.overBudget())) return ConnectionRoom::After::Close;
    if (exchange.closeAfter || stream.overBudget()) return ConnectionRoom::After::Drain;
    return connectionClosed ? ConnectionRoom::After::Close : ConnectionRoom::After::Keep;
}

httplib::Server::HandlerResponse GuardedServer::CheckBeforeRouting(const httplib::Request& request,
                                                                    httplib::Response& response) {
    // Replies are whole: a Range header is ignored rather than multiplying the reply.
    const_cast<httplib::Request&>(request).ranges.clear();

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
    if (chunked && Lower(request.get_header_value("Transfer-Encoding")) != "chunked") return refuse(501);
    bool hasBody = chunked;
    if (request.has_header("Content-Length")) {
        const std::string text = request.get_header_value("Content-Length");
        std::uint64_t length = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
        if (error != std::errc() || end != text.data() + text.size()) return refuse(400);
        if (length > static_cast<std::uint64_t>(limits_.maxBodyBytes)) return refuse(413);
        hasBody = hasBody || length > 0;
    }
    // Only a POST's body is read; any other body would be taken for the next request.
    if (hasBody && request.method != "POST" && tExchange) tExchange->closeAfter = true;
    return HandlerResponse::Unhandled;
}

}  // namespace server
