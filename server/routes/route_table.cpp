#include "server/routes/route_table.h"

#include "server/routes/board_routes.h"
#include "server/routes/config_routes.h"
#include "server/routes/dev_routes.h"
#include "server/routes/player_routes.h"
#include "server/routes/progress_routes.h"

namespace server {
namespace {

constexpr RouteEntry kRoutes[] = {
    {"config/check", &ConfigRoutes::Check},
    // Accounts.
    {"player/create", &PlayerRoutes::Create},
    {"player/login", &PlayerRoutes::Login},
    {"player/title", &PlayerRoutes::Title},
    {"player/name", &PlayerRoutes::Name},
    {"player/set-password", &PlayerRoutes::SetPassword},
    {"player/change-password", &PlayerRoutes::ChangePassword},
    {"player/forget-change-password", &PlayerRoutes::ForgetChangePassword},
    {"player/email-verify", &PlayerRoutes::EmailVerify},
    {"player/email-verify-confirm", &PlayerRoutes::EmailVerifyConfirm},
    {"player/change-code", &PlayerRoutes::ChangeCode},
    {"player/pic", &PlayerRoutes::Pic},
    {"player/save", &PlayerRoutes::Save},
    // Unlock flags and equipment.
    {"flags/get", &ProgressRoutes::FlagsGet},
    {"flags/add", &ProgressRoutes::FlagsAdd},
    {"equip/get", &ProgressRoutes::EquipGet},
    {"equip/add", &ProgressRoutes::EquipAdd},
    // World boards.
    {"player/result", &BoardRoutes::Result},
    {"player/high-rank", &BoardRoutes::HighRank},
    {"player/total-rank", &BoardRoutes::TotalRank},
    {"lb/high", &BoardRoutes::High},
    {"lb/total", &BoardRoutes::Total},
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
