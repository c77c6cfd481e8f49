// The table of every route the server answers: the route name (the "r" parameter), its handler, the
// parameters it reads and whether it belongs to the developer panel. One place, so a new route is one line here plus its handler.
#pragma once

#include <span>
#include <string_view>

#include "server/routes/route_reply.h"
#include "server/routes/route_request.h"
#include "server/services/services.h"

namespace server {

using RouteHandler = RouteReply (*)(const RouteRequest& request, Services& services);

struct RouteEntry {
    std::string_view name;  // "config/check"
    RouteHandler handler;
    // The parameters its handler reads (query or form); a name ending in '?' is read when present and
    // may be left out. A test holds these against the game's own route table.
    std::span<const std::string_view> params;
    bool developerOnly = false;  // answers only when the config enables developer routes
};

std::span<const RouteEntry> RouteTable();

// The entry for a route name, or null (also for a developer route while those are off).
const RouteEntry* FindRoute(std::string_view name, bool developerRoutes);

}  // namespace server
