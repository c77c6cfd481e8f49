/*
 * Maps friend requests to calls on services.friends. Handlers that act on another player by number
 * share ReadChange, which yields the session key and the parsed number together or nothing. Ending
 * and Board hold the common body of routes that differ only in one enum value. The service's text
 * goes back with status 200; only Avatar and SharePage choose a 404 themselves.
 */
#include "server/routes/friend_routes.h"

#include <optional>

#include "server/services/friend_service.h"
#include "server/services/friend_texts.h"

namespace server {
namespace {

// The session and the other player's number of a change, or none (400).
struct Change {
    std::string sekey;
    std::int64_t target = 0;
};

// A missing target and one that is no player number both end as an empty `number`, so one test
// covers them. The key is not const, so it can be moved into the result.
std::optional<Change> ReadChange(const RouteRequest& request) {
    auto sekey = request.Param("sekey");
    const auto target = request.Param("target");
    const auto number = target ? FriendTexts::ReadPlayerNumber(*target) : std::nullopt;
    if (!sekey || !number) return std::nullopt;
    return Change{std::move(*sekey), *number};
}

// Shared by Reject, Cancel and Remove: the request is read the same way and `ending` alone tells
// the service which of the three was asked for.
RouteReply Ending(const RouteRequest& request, Services& services, FriendEnding ending) {
    const auto change = ReadChange(request);
    if (!change) return RouteReply::BadRequest();
    return RouteReply::Text(services.friends.End(change->sekey, change->target, ending));
}

// Serves both friend boards; `kind` picks which one the service lists for this session.
RouteReply Board(const RouteRequest& request, Services& services, BoardKind kind) {
    const auto sekey = request.Param("sekey");
    if (!sekey) return RouteReply::BadRequest();
    return RouteReply::Text(services.friends.Board(kind, *sekey));
}

}  // namespace

RouteReply FriendRoutes::List(const RouteRequest& request, Services& services) {
    // The timestamp must be present and readable as a number, but its value is not used.
    const auto sekey = request.Param("sekey");
    // The game sends back the time of its last list; every reply carries the whole list.
    if (!sekey || !request.IntParam("timestamp")) return RouteReply::BadRequest();
    return RouteReply::Text(services.friends.List(*sekey));
}

RouteReply FriendRoutes::Add(const RouteRequest& request, Services& services) {
    const auto sekey = request.Param("sekey");
    // The target goes on as raw text here, not through ReadChange, so what it may contain is for
    // the service to decide.
    const auto target = request.Param("target");
    const auto comment = request.Param("comment");
    if (!sekey || !target || !comment) return RouteReply::BadRequest();
    return RouteReply::Text(services.friends.Add(*sekey, *target, *comment));
}

RouteReply FriendRoutes::Confirm(const RouteRequest& request, Services& services) {
    const auto change = ReadChange(request);
    if (!change) return RouteReply::BadRequest();
    return RouteReply::Text(services.friends.Confirm(change->sekey, change->target));
}

RouteReply FriendRoutes::Reject(const RouteRequest& request, Services& services) {
    return Ending(request, services, FriendEnding::Reject);
}

RouteReply FriendRoutes::Cancel(const RouteRequest& request, Services& services) {
    return Ending(request, services, FriendEnding::Cancel);
}

RouteReply FriendRoutes::Remove(const RouteRequest& request, Services& services) {
    return Ending(request, services, FriendEnding::Remove);
}

RouteReply FriendRoutes::Resend(const RouteRequest& request, Services& services) {
    const auto change = ReadChange(request);
    const auto comment = request.Param("comment");
    // Only presence is tested: an empty comment passes and reaches the service as it is.
    if (!change || !comment) return RouteReply::BadRequest();
    return RouteReply::Text(services.friends.Resend(change->sekey, change->target, *comment));
}

RouteReply FriendRoutes::Nickname(const RouteRequest& request, Services& services) {
    const auto change = ReadChange(request);
    const auto name = request.Param("name");
    // As in Resend, an empty name is not refused here but handed to the service.
    if (!change || !name) return RouteReply::BadRequest();
    return RouteReply::Text(services.friends.Nickname(change->sekey, change->target, *name));
}

// Needs no session key: the picture is looked up by the player number alone.
RouteReply FriendRoutes::Avatar(const RouteRequest& request, Services& services) {
    const auto idx = request.Param("idx");
    const auto number = idx ? FriendTexts::ReadPlayerNumber(*idx) : std::nullopt;
    if (!number) return RouteReply::BadRequest();
    // Not const, so that the picture can be moved into the reply instead of copied.
    auto picture = services.friends.Picture(*number);
    // The game shows its built-in picture on a failed request and caches nothing.
    if (!picture) return RouteReply{404, "-1"};
    return RouteReply::Text(std::move(*picture));
}

RouteReply FriendRoutes::BoardHigh(const RouteRequest& request, Services& services) {
    return Board(request, services, BoardKind::Best);
}

RouteReply FriendRoutes::BoardTotal(const RouteRequest& request, Services& services) {
    return Board(request, services, BoardKind::Total);
}

RouteReply FriendRoutes::SharePage(const RouteRequest& request, Services& services) {
    // A missing code is looked up as an empty one instead of answering BadRequest, so the visitor
    // gets an HTML page from the service in either case.
    FriendService::Page page = services.friends.SharePage(request.Param("code").value_or(""));
    // The status follows `known`, and the page's text is sent with both statuses.
    return {page.known ? 200 : 404, std::move(page.html)};
}

}  // namespace server
