#include "server/routes/route_table.h"

#include "server/routes/config_routes.h"
#include "server/routes/dev_routes.h"

namespace server {
namespace {

constexpr RouteEntry kRoutes[] = {
    {"config/check", &ConfigRoutes::Check},
    // Developer routes: answered only when the config enables them.
    {"dev/echo", &DevRoutes::Echo, true},
};

}  // namespace

std::span<const RouteEntry> RouteTable() { return kRoutes; }

const RouteEntry* FindRoute(std::string_view name, bool developerRoutes) {
    for (const RouteEntry& entry : kRoutes)
        if (entry.name == name) return entry.developerOnly && !developerRoutes ? nullptr : &entry;
    return nullptr;
}

}  // namespace server
