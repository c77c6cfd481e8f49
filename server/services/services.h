// Everything a route handler may call: the services and the store under them.
#pragma once

#include "server/server_config.h"
#include "server/services/account_service.h"
#include "server/services/board_service.h"
#include "server/services/config_service.h"
#include "server/services/daily_service.h"
#include "server/services/flood_guard.h"
#include "server/services/friend_service.h"
#include "server/services/progress_service.h"
#include "server/store/store.h"

namespace server {

struct Services {
    const ServerConfig& config;
    Store& store;
    ConfigService& configService;
    AccountService& accounts;
    BoardService& boards;
    FloodGuard& floods;
    ProgressService& progress;
    FriendService& friends;
    DailyService& daily;
};

}  // namespace server
