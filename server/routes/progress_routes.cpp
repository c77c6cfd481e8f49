/*
 * Carries unlock flags and equipment between the client and ProgressService. The two reading
 * routes need a session, and FlagsGet also a version; the two adding routes need a session and a
 * data string. The session and the data are passed on unread, so judging them is left to the
 * service.
 */
#include "server/routes/progress_routes.h"

#include <limits>

#include "server/services/progress_service.h"

namespace server {

RouteReply ProgressRoutes::FlagsGet(const RouteRequest& request, Services& services) {
    const auto sekey = request.Param("sekey");
    const auto version = request.IntParam("version");
    // The version must fit an int before the cast below; 2147483648 gets a 400 instead of a
    // wrapped value.
    if (!sekey || !version || *version < std::numeric_limits<int>::min() || *version > std::numeric_limits<int>::max())
        return RouteReply::BadRequest();
    return RouteReply::Text(services.progress.Flags(*sekey, static_cast<int>(*version)));
}

RouteReply ProgressRoutes::FlagsAdd(const RouteRequest& request, Services& services) {
    const auto sekey = request.Param("sekey");
    const auto data = request.Param("data");
    // Empty data counts as present and goes to the service.
    if (!sekey || !data) return RouteReply::BadRequest();
    return RouteReply::Text(services.progress.AddFlags(*sekey, *data));
}

RouteReply ProgressRoutes::EquipGet(const RouteRequest& request, Services& services) {
    const auto sekey = request.Param("sekey");
    if (!sekey) return RouteReply::BadRequest();
    return RouteReply::Text(services.progress.Equipment(*sekey));
}

RouteReply ProgressRoutes::EquipAdd(const RouteRequest& request, Services& services) {
    const auto sekey = request.Param("sekey");
    const auto data = request.Param("data");
    if (!sekey || !data) return RouteReply::BadRequest();
    return RouteReply::Text(services.progress.AddEquipment(*sekey, *data));
}

}  // namespace server
