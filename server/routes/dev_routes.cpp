/*
 * Sends the request's own parameters back as JSON, the route name "r" included.
 */
#include "server/routes/dev_routes.h"

#include <nlohmann/json.hpp>

namespace server {

RouteReply DevRoutes::Echo(const RouteRequest& request, Services&) {
    nlohmann::json body = nlohmann::json::object();
    // A new name starts as null, which push_back turns into an array, so repeated names collect
    // their values.
    for (const auto& [name, value] : request.AllParams()) body[name].push_back(value);
    // Bytes that are not valid UTF-8 become U+FFFD; the default handler would throw.
    return RouteReply::Text(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace server
