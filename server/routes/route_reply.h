// The reply conventions every route follows. The game reads the body: a payload, or an error reply
// beginning with "-". Application errors (a refusal, an expired session) are "-N" with status 200, as each
// route defines them; requests the server cannot take also carry an HTTP error status, so the game shows
// them as "Http Error":
//   malformed or missing parameter  400  "-400"
//   unknown (or switched-off) route 404  "-404"
//   fault inside the server         500  "-500"
#pragma once

#include <string>

namespace server {

struct RouteReply {
    int status = 200;
    std::string body;

    static RouteReply Text(std::string body) { return {200, std::move(body)}; }
    // "-" followed by the code (code > 0), status 200.
    static RouteReply Error(int code) { return {200, "-" + std::to_string(code)}; }
    static RouteReply BadRequest() { return {400, "-400"}; }
    static RouteReply NotFound() { return {404, "-404"}; }
    static RouteReply ServerFault() { return {500, "-500"}; }
};

}  // namespace server
