// The account routes of the player group ("player/create" … "player/save"). Each reads its parameters,
// answers 400 "-400" when one is missing or not a number where a number is due, and otherwise replies what
// AccountService answers.
#pragma once

#include "server/routes/route_reply.h"
#include "server/routes/route_request.h"
#include "server/services/services.h"

namespace server {

struct PlayerRoutes {
    static RouteReply Create(const RouteRequest& request, Services& services);
    static RouteReply Login(const RouteRequest& request, Services& services);
    static RouteReply Title(const RouteRequest& request, Services& services);
    static RouteReply Name(const RouteRequest& request, Services& services);
    static RouteReply SetPassword(const RouteRequest& request, Services& services);
    static RouteReply ChangePassword(const RouteRequest& request, Services& services);
    static RouteReply ForgetChangePassword(const RouteRequest& request, Services& services);
    static RouteReply EmailVerify(const RouteRequest& request, Services& services);
    static RouteReply EmailVerifyConfirm(const RouteRequest& request, Services& services);
    static RouteReply ChangeCode(const RouteRequest& request, Services& services);
    static RouteReply Pic(const RouteRequest& request, Services& services);
    static RouteReply Save(const RouteRequest& request, Services& services);
};

}  // namespace server
