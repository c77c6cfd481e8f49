// Routes of remote settings and tables.
#pragma once

#include "server/routes/route_reply.h"
#include "server/routes/route_request.h"
#include "server/services/services.h"

namespace server {

struct ConfigRoutes {
    // "config/check&version=V": the delivery text of every table newer than data version V.
    static RouteReply Check(const RouteRequest& request, Services& services);
};

}  // namespace server
