/*
 * Reads parameters and the client's address out of an httplib request. Param looks in one place
 * after another and IntParam builds on it, so numbers are found wherever text is. The request is
 * held by reference and the proxy address as a view, so both must outlive this object.
 */
#include "server/routes/route_request.h"

#include <httplib.h>

#include <charconv>

namespace server {

std::optional<std::string> RouteRequest::Param(std::string_view name) const {
    // The view need not end in a zero byte, but c_str() must, hence the copy.
    const std::string key(name);
    if (request_.has_param(key.c_str())) return request_.get_param_value(key.c_str());
    if (request_.has_file(key.c_str())) return request_.get_file_value(key.c_str()).content;  // a multipart form part
    return std::nullopt;
}

// "-5" is read, while "+5", " 5", "5x" and an overflowing number give none.
std::optional<std::int64_t> RouteRequest::IntParam(std::string_view name) const {
    const auto text = Param(name);
    if (!text || text->empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

std::string RouteRequest::remoteAddress() const {
    // The header counts only when the peer itself is the configured proxy; from anyone else it is
    // ignored.
    if (trustedProxy_.empty() || request_.remote_addr != trustedProxy_ || !request_.has_header("X-Forwarded-For"))
        return request_.remote_addr;
    // The proxy appends the address it saw last; what comes before it the client may have written itself.
    const std::string header = request_.get_header_value("X-Forwarded-For");
    std::string_view forwarded = header;
    // Keeps what follows the last comma: "a, b" becomes " b", then "b" once trimmed.
    if (const auto comma = forwarded.rfind(','); comma != std::string_view::npos) forwarded.remove_prefix(comma + 1);
    while (!forwarded.empty() && forwarded.front() == ' ') forwarded.remove_prefix(1);
    while (!forwarded.empty() && forwarded.back() == ' ') forwarded.remove_suffix(1);
    // An empty or overlong entry falls back to the peer's address.
    if (forwarded.empty() || forwarded.size() > 64) return request_.remote_addr;
    return std::string(forwarded);
}

std::vector<std::pair<std::string, std::string>> RouteRequest::AllParams() const {
    std::vector<std::pair<std::string, std::string>> all(request_.params.begin(), request_.params.end());
    for (const auto& [name, part] : request_.files) all.emplace_back(name, part.content);  // multipart parts
    return all;
}

}  // namespace server
