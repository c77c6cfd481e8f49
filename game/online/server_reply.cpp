#include "game/online/server_reply.h"

ServerReply ServerReply::TransportFailure(bool isHttpError, std::string engineError) {
    ServerReply reply;
    reply.kind_ = isHttpError ? Kind::HttpError : Kind::NetworkError;
    reply.error_ = std::move(engineError);
    return reply;
}

ServerReply ServerReply::FromText(std::string text) {
    ServerReply reply;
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

std::vector<std::string_view> ServerReply::Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}
