#include "server/routes/route_request.h"

#include <httplib.h>

#include <charconv>

namespace server {

std::optional<std::string> RouteRequest::Param(std::string_view name) const {
    const std::string key(name);
    if (request_.has_param(key.c_str())) return request_.get_param_value(key.c_str());
    if (request_.has_file(key.c_str())) return request_.get_file_value(key.c_str()).content;  // a multipart form part
    return std::nullopt;
}

std::optional<std::int64_t> RouteRequest::IntParam(std::string_view name) const {
    const auto text = Param(name);
    if (!text || text->empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

std::string RouteRequest::remoteAddress() const { return request_.remote_addr; }

std::vector<std::pair<std::string, std::string>> RouteRequest::AllParams() const {
    std::vector<std::pair<std::string, std::string>> all(request_.params.begin(), request_.params.end());
    for (const auto& [name, part] : request_.files) all.emplace_back(name, part.content);  // multipart parts
    return all;
}

}  // namespace server
