// The unlock-flag and equipment routes ("flags/get", "flags/add", "equip/get", "equip/add"). Each reads its
// parameters, answers 400 "-400" when one is missing or not a number where a number is due, and otherwise
// replies what ProgressService answers: -1 no session, -2 data that does not read (nothing applied).
#pragma once

#include "server/routes/route_reply.h"
#include "server/routes/route_request.h"
#include "server/services/services.h"

namespace server {

struct ProgressRoutes {
    static RouteReply FlagsGet(const RouteRequest& request, Services& services);
    static RouteReply FlagsAdd(const RouteRequest& request, Services& services);
    static RouteReply EquipGet(const RouteRequest& request, Services& services);
    static RouteReply EquipAdd(const RouteRequest& request, Services& services);
};

}  // namespace server
