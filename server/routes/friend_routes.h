// The friend routes: "friend/list", "friend/add", "friend/confirm", "friend/reject", "friend/cancel",
// "friend/remove", "friend/resend", "friend/nickname" (with a session), the friend boards "lb/friend-high"
// and "lb/friend-total", and "friend/avatar" (open: a player's uploaded picture by number; 404 "-1" when
// the player uses none). A missing parameter, or a "target" or "idx" that is not a player number, answers
// 400 "-400". The share page "friend.php?code=" is served beside the routes (SharePage).
#pragma once

#include <string_view>

#include "server/routes/route_reply.h"
#include "server/routes/route_request.h"
#include "server/services/services.h"

namespace server {

struct FriendRoutes {
    static RouteReply List(const RouteRequest& request, Services& services);
    static RouteReply Add(const RouteRequest& request, Services& services);
    static RouteReply Confirm(const RouteRequest& request, Services& services);
    static RouteReply Reject(const RouteRequest& request, Services& services);
    static RouteReply Cancel(const RouteRequest& request, Services& services);
    static RouteReply Remove(const RouteRequest& request, Services& services);
    static RouteReply Resend(const RouteRequest& request, Services& services);
    static RouteReply Nickname(const RouteRequest& request, Services& services);
    static RouteReply Avatar(const RouteRequest& request, Services& services);
    static RouteReply BoardHigh(const RouteRequest& request, Services& services);
    static RouteReply BoardTotal(const RouteRequest& request, Services& services);

    // The HTML page of a shared friend code: 200 for a code a player has, 404 (a page saying so) otherwise.
    static RouteReply SharePage(const RouteRequest& request, Services& services);
};

}  // namespace server
