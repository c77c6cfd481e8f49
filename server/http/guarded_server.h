// The HTTP server under the routes: cpp-httplib's request parsing and replies, with the connections held
// by a ConnectionRoom instead of the library's own pool, so slow and silent clients never tie up workers.
// With a certificate and key in the settings it speaks HTTPS only (TLS 1.2 or newer); a TLS connection
// serves one request. Before a request is routed: a compressed body is refused (415; the game sends none, and unpacking is
// where a small request grows huge), a body longer than the limit is refused (413) whether its length is
// declared or it comes in chunks, and Range headers are ignored (replies are always whole).
#pragma once

#include <httplib.h>

#include <memory>
#include <string>

#include "server/http/connection_room.h"
#include "server/server_config.h"

namespace server {

class GuardedServer : public httplib::Server {
public:
    // Throws std::runtime_error when the certificate or key cannot be used.
    GuardedServer(const HttpLimits& limits, int workers);
    ~GuardedServer() override;

    // Ends the connection room: waiting connections close, requests in progress end. Call once listening
    // has returned (after stop()).
    void StopConnections();
    // After binding: lets as many connections queue for accepting as the room may hold (the library
    // listens with a backlog of 5, so a burst of new connections met SYN retries of a second).
    void WidenBacklog();
    const ConnectionRoom& room() const { return *room_; }

    // Whether the request served on the calling thread sent a body longer than the limit: the error
    // handler answers it as 413.
    static bool BodyOverLimit();

private:
    // Called by the library for each accepted connection, on the accepting thread: it joins the room.
    bool process_and_close_socket(socket_t sock) override;
    // One request of a connection whose head has arrived.
    ConnectionRoom::After ServeOne(int fd, std::string head);
    HandlerResponse CheckBeforeRouting(const httplib::Request& request, httplib::Response& response);

    // The TLS handshake of a connection under the header deadline; its session, or null.
    SSL* Handshake(int fd);

    HttpLimits limits_;
    SSL_CTX* tls_ = nullptr;
    std::unique_ptr<ConnectionRoom> room_;
};

}  // namespace server
