/*
 * Answers the settings check by passing the client's version to ConfigService.
 */
#include "server/routes/config_routes.h"

#include <limits>

namespace server {

RouteReply ConfigRoutes::Check(const RouteRequest& request, Services& services) {
    const auto version = request.IntParam("version");
    // The range is checked before the narrowing cast: 2147483648 is refused instead of turning
    // into a different version.
    if (!version || *version < std::numeric_limits<int>::min() || *version > std::numeric_limits<int>::max())
        return RouteReply::BadRequest();
    return RouteReply::Text(services.configService.Delivery(static_cast<int>(*version)));
}

}  // namespace server
