/*
 * Turns the outcome of a request into a kind plus its text or error, and words the warning for a
 * failed transport. For a failure the kind and reason are set first, then the address is split
 * into server root and route. A reply built from text carries neither.
 */
#include "game/online/server_reply.h"

ServerReply ServerReply::TransportFailure(bool isHttpError, std::string engineError) {
    ServerReply reply;
    reply.kind_ = isHttpError ? Kind::HttpError : Kind::NetworkError;
    reply.error_ = std::move(engineError);
    return reply;
}

void ServerReply::SetAddress(const std::string& url) {
    const std::size_t query = url.find('?');
    serverRoot_ = url.substr(0, query);
    if (query == std::string::npos || url.compare(query + 1, 2, "r=") != 0) return;
    const std::size_t end = url.find('&', query);
    // In "root/?r=lb/high&sekey=k" the '?' is at 5 and the '&' at 15, so 15 - 5 - 3 = 7
    // characters, "lb/high", are kept.
    route_ = url.substr(query + 3, end == std::string::npos ? std::string::npos : end - query - 3);
}

std::string ServerReply::TransportWarning() const {
    const std::string what = route_.empty() ? std::string("a request") : route_;
    const std::string where = serverRoot_.empty() ? std::string("the game server") : "the game server at " + serverRoot_;
    const std::string problem = kind_ == Kind::HttpError ? where + " answered with an HTTP error" : "cannot reach " + where;
    return what + ": " + problem + (error_.empty() ? "" : " (" + error_ + ")") + "; the game goes on offline";
}

ServerReply ServerReply::FromText(std::string text) {
    ServerReply reply;
    // An empty body counts as a payload; testing for empty first keeps front() off an empty
    // string.
    reply.kind_ = !text.empty() && text.front() == '-' ? Kind::ErrorReply : Kind::Payload;
    reply.text_ = std::move(text);
    return reply;
}

std::string_view ServerReply::TransportErrorText() const {
    switch (kind_) {
        case Kind::HttpError: return kHttpErrorText;
        case Kind::NetworkError: return kNetworkErrorText;
        default: return {};
    }
}
