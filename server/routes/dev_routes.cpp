/*
 * Answers development requests by echoing parameters as JSON and by adding or deleting test
 * accounts through services.friends.
 */
#include "server/routes/dev_routes.h"

#include <nlohmann/json.hpp>

#include "server/server_log.h"

namespace server {

RouteReply DevRoutes::Echo(const RouteRequest& request, Services&) {
    nlohmann::json body = nlohmann::json::object();
    // A new name starts as null and push_back makes it an array, so a name listed twice with 1 and
    // 2 keeps both values.
    for (const auto& [name, value] : request.AllParams()) body[name].push_back(value);
    // Bytes that are not valid UTF-8 are replaced; the default handler would make dump throw.
    return RouteReply::Text(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

RouteReply DevRoutes::CheatAdd(const RouteRequest& request, Services& services) {
    const auto sekey = request.Param("sekey");
    if (!sekey) return RouteReply::BadRequest();
    return RouteReply::Text(services.friends.AddTestFriends(*sekey));
}

RouteReply DevRoutes::CheatDelete(const RouteRequest& request, Services& services) {
    const auto creator = request.Param("creator");
    // Nothing is deleted unless a tag of 1 to 64 bytes comes along.
    if (!creator || creator->empty() || creator->size() > 64) return RouteReply::BadRequest();
    const std::string deleted = services.friends.DeleteTestAccounts();
    // Only the count and the tag's length: the tag is the caller's text.
    LogInfo("test accounts deleted: " + deleted + " (creator tag of " + std::to_string(creator->size()) + " bytes)");
    return RouteReply::Text(deleted);
}

}  // namespace server
