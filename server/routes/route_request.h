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
    explicit RouteRequest(const httplib::Request& request) : request_(request) {}

    // The first value of a parameter (query, URL-encoded form or multipart form part), or none.
    std::optional<std::string> Param(std::string_view name) const;
    // A parameter that must be a whole decimal number (an optional "-" and digits, within 64 bits).
    std::optional<std::int64_t> IntParam(std::string_view name) const;
    std::string remoteAddress() const;
    // Every parameter in the order of its name (several values of one name in the order sent), then the
    // parts of a multipart form.
    std::vector<std::pair<std::string, std::string>> AllParams() const;

private:
    const httplib::Request& request_;
};

}  // namespace server
