// The running server: binds the listening socket, answers "/?r=ROUTE&…" through the route table on a pool
// of worker threads, writes the access log, and stops cleanly on request.
//
// Request pipeline: HTTP request -> the "r" parameter names the route -> route table (unknown or switched
// off: 404) -> handler (reads parameters, calls services) -> RouteReply (status and plain text) -> access log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/access_log.h"
#include "server/operations/address_range.h"
#include "server/operations/pruner.h"
#include "server/operations/server_metrics.h"
#include "server/server_config.h"
#include "server/services/account_service.h"
#include "server/services/config_service.h"
#include "server/services/file_store.h"
#include "server/services/flood_guard.h"
#include "server/replay/replay_farm.h"
#include "server/services/run_verifier.h"
#include "server/services/services.h"
#include "server/store/store.h"

namespace server {

class GuardedServer;

class ServerApp {
public:
    // Opens the data folder, the store and the access log; throws std::runtime_error with the reason.
    explicit ServerApp(ServerConfig config);
    ~ServerApp();

    // Binds to the configured host and port (0: a free one); returns the port, or throws.
    int Bind();
    // Serves until Stop; requests in progress finish first.
    void Serve();
    // Safe from any thread, also before Serve.
    void Stop();
    // Opens the access log again by its name (log rotation); false when that fails.
    bool ReopenLogs();

    const ServerConfig& config() const { return config_; }

private:
    void AddOperatorRoutes();
    void AddFileRoutes();

    ServerConfig config_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<ReplayFarm> replays_;  // none with verification off
    std::unique_ptr<RunVerifier> verifier_;
    std::unique_ptr<ConfigService> configService_;
    std::unique_ptr<FileStore> files_;
    std::unique_ptr<AccountService> accounts_;
    std::unique_ptr<BoardService> boards_;
    std::unique_ptr<FloodGuard> floods_;
    std::unique_ptr<ProgressService> progress_;
    std::unique_ptr<FriendService> friends_;
    std::unique_ptr<DailyService> daily_;
    std::unique_ptr<Pruner> pruner_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<AccessLog> accessLog_;
    std::vector<AddressRange> operatorRanges_;  // who may read /healthz and /metrics
    ServerMetrics metrics_;
    std::unique_ptr<GuardedServer> http_;
};

}  // namespace server
