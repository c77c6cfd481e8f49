// What a route handler reads from a request: its parameters (query and form, already percent-decoded)
// and the peer's address. Hides the HTTP library from the handlers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace httplib {
struct Request;
}

namespace server {

class RouteRequest {
public:
    // `trustedProxy`: the address of the reverse proxy whose "X-Forwarded-For" names the client (empty: none).
    explicit RouteRequest(const httplib::Request& request, std::string_view trustedProxy = {})
        : request_(request), trustedProxy_(trustedProxy) {}

    // The first value of a parameter (query, URL-encoded form or multipart form part), or none.
    std::optional<std::string> Param(std::string_view name) const;
    // A parameter that must be a whole decimal number (an optional "-" and digits, within 64 bits).
    std::optional<std::int64_t> IntParam(std::string_view name) const;
    // The client's address: the peer's, or the last one the trusted proxy put in "X-Forwarded-For".
    std::string remoteAddress() const;
    // Every parameter in the order of its name (several values of one name in the order sent), then the
    // parts of a multipart form.
    std::vector<std::pair<std::string, std::string>> AllParams() const;

private:
    const httplib::Request& request_;
    std::string_view trustedProxy_;
};

}  // namespace server
