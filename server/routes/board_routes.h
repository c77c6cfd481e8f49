// The board routes: "player/result", "player/high-rank", "player/total-rank" (with a session) and
// "lb/high", "lb/total" (open). A missing parameter, or a score that is not a whole unsigned number,
// answers 400 "-400".
#pragma once

#include "server/routes/route_reply.h"
#include "server/routes/route_request.h"
#include "server/services/services.h"

namespace server {

struct BoardRoutes {
    static RouteReply Result(const RouteRequest& request, Services& services);
    static RouteReply HighRank(const RouteRequest& request, Services& services);
    static RouteReply TotalRank(const RouteRequest& request, Services& services);
    static RouteReply High(const RouteRequest& request, Services& services);
    static RouteReply Total(const RouteRequest& request, Services& services);
};

}  // namespace server
