// Telling a server reply apart, in this order: a transport failure ("Http Error" for an error status,
// "Network Error" otherwise), an error reply (text beginning with "-", such as "-1"), or the route's
// payload, with the splits the routes use (";" fields, "\n" lines, "\r" blocks).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/net/http_request.h"
#include "engine/strings/text_fields.h"

class ServerReply {
public:
    enum class Kind { HttpError, NetworkError, ErrorReply, Payload };

    static constexpr std::string_view kHttpErrorText = "Http Error";
    static constexpr std::string_view kNetworkErrorText = "Network Error";

    // A finished request's reply (a request not finished counts as a network error).
    static ServerReply Of(const engine::HttpRequest& request) {
        if (request.result() == engine::HttpResult::Success) return FromText(request.text());
        ServerReply reply =
            TransportFailure(request.isHttpError(), request.isDone() ? request.error() : "Request not finished");
        reply.SetAddress(request.url());
        return reply;
    }
    static ServerReply TransportFailure(bool isHttpError, std::string engineError);
    // A reply whose transport worked.
    static ServerReply FromText(std::string text);

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }          // the body (empty after a transport failure)
    const std::string& engineError() const { return error_; }  // the HTTP client's description of a failure
    // The log line of a transport failure for players and operators: the route, the server's address (never
    // the parameters, which may be credentials), the client's reason, and that the game plays on offline.
    std::string TransportWarning() const;
    bool isTransportFailure() const { return kind_ == Kind::HttpError || kind_ == Kind::NetworkError; }
    bool isErrorReply() const { return kind_ == Kind::ErrorReply; }
    bool isPayload() const { return kind_ == Kind::Payload; }

    // "Http Error" or "Network Error" for a transport failure; empty otherwise.
    std::string_view TransportErrorText() const;
    // The localisation key of an error reply: a route label ending in a blank, then the reply
    // ("player/name " + "-3").
    std::string ErrorKey(std::string_view routeLabel) const { return std::string(routeLabel) + text_; }

    // Splits exactly at every separator, keeping empty pieces (an empty text is one empty piece).
    // The pieces below are views into text().
    std::vector<std::string_view> Fields() const { return engine::Split(text_, ';'); }
    std::vector<std::string_view> Lines() const { return engine::Split(text_, '\n'); }
    std::vector<std::string_view> Blocks() const { return engine::Split(text_, '\r'); }

private:
    Kind kind_ = Kind::Payload;
    void SetAddress(const std::string& url);

    std::string text_;
    std::string error_;
    std::string serverRoot_;  // of the failed request, e.g. "http://127.0.0.1:8080/"
    std::string route_;       // e.g. "player/create"; empty when not a route request
};
