// Developer-only routes (answered only when the config sets "developerRoutes").
#pragma once

#include "server/routes/route_reply.h"
#include "server/routes/route_request.h"
#include "server/services/services.h"

namespace server {

struct DevRoutes {
    // "dev/echo": every parameter as received (after decoding), as a JSON object of name -> list of values;
    // for checking what a client's encoding delivers.
    static RouteReply Echo(const RouteRequest& request, Services& services);
    // "friend/cheat-add" (sekey): three new test accounts become the player's friends; the number added.
    static RouteReply CheatAdd(const RouteRequest& request, Services& services);
    // "player/cheat-delete" (creator: who asks, logged): deletes every test account; the number deleted.
    static RouteReply CheatDelete(const RouteRequest& request, Services& services);
};

}  // namespace server
