// The daily run's routes: "lb/daily" (open; with "sekey" the ghost is a friend's) and "player/daily-rank"
// (a session; "dailyscore" and "dailylog" when a run is sent, as a POST form). A score that is not a whole
// number, or a log without its score, answers 400 "-400".
#pragma once

#include "server/routes/route_reply.h"
#include "server/routes/route_request.h"
#include "server/services/services.h"

namespace server {

struct DailyRoutes {
    static RouteReply Board(const RouteRequest& request, Services& services);
    static RouteReply Rank(const RouteRequest& request, Services& services);
};

}  // namespace server
