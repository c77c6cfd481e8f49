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
