#include "server/server_app.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <chrono>
#include <exception>
#include <stdexcept>

#include "server/http/guarded_server.h"
#include "server/routes/friend_routes.h"
#include "server/routes/route_table.h"
#include "server/services/hash_gate.h"
#include "server/server_log.h"
#include "server/store/open_store.h"

namespace server {
namespace {

// A folder the server makes is its own (0700); one that exists keeps the mode its owner gave it (it may be
// a shared folder with a sticky bit).
void EnsureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    const bool made = std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder))
        throw std::runtime_error("cannot create the folder " + folder.string() + (ec ? ": " + ec.message() : ""));
    if (made && ::chmod(folder.c_str(), 0700) != 0)
        LogError("cannot make the folder " + folder.string() + " private (0700): " + std::strerror(errno));
}

// The database and its journals hold every account: only the server's user may read them. Made 0600
// before SQLite opens the file (its journals take the file's mode); an older file is narrowed to 0600.
void KeepPrivate(const std::filesystem::path& database) {
    const int fd = ::open(database.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string file = database.string() + suffix;
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0 || (info.st_mode & 0077) == 0) continue;
        if (::chmod(file.c_str(), 0600) != 0)
            LogError("cannot make " + file + " private (0600): " + std::strerror(errno));
    }
}

void Send(httplib::Response& response, const RouteReply& reply) {
    response.status = reply.status;
    response.set_content(reply.body, "text/plain; charset=utf-8");
}

}  // namespace

ServerApp::ServerApp(ServerConfig config) : config_(std::move(config)) {
    EnsureFolder(config_.dataDir);
    if (!config_.usesPostgres()) KeepPrivate(config_.databasePath());
    store_ = OpenStore(config_);
    // Without verification no best is verified: the boards then list every counted best, as before.
    store_->ListUnverifiedBests(config_.replay.listUnverifiedBests || !config_.replay.verifyRuns);
    // The replay workers start with the first job; their content versions are asked now.
    if (config_.replay.verifyRuns) replays_ = std::make_unique<ReplayFarm>(config_.replay);
    verifier_ = std::make_unique<RunVerifier>(config_.replay, replays_.get());
    configService_ = std::make_unique<ConfigService>(config_.tablesDir, config_.cipher);
    // Tables that cannot be served stop the start rather than reach every game as no tables.
    configService_->CheckPublished();
    accounts_ = std::make_unique<AccountService>(config_, *store_, *configService_);
    const RunVerifier* verifier = config_.replay.verifyRuns ? verifier_.get() : nullptr;
    boards_ = std::make_unique<BoardService>(config_, *store_, *accounts_, verifier);
    daily_ = std::make_unique<DailyService>(config_, *store_, *accounts_, verifier);
    floods_ = std::make_unique<FloodGuard>(*store_, config_.floods);
    progress_ = std::make_unique<ProgressService>(config_, *store_, *accounts_);
    friends_ = std::make_unique<FriendService>(config_, *store_, *accounts_, *floods_);
    services_ = std::make_unique<Services>(
        Services{config_, *store_, *configService_, *accounts_, *boards_, *floods_, *progress_, *friends_, *daily_});
    HashGate::Configure(config_.accounts.passwordHashesAtOnce, config_.accounts.passwordHashesWaiting);
    pruner_ = std::make_unique<Pruner>(config_, *store_);
    accessLog_ = std::make_unique<AccessLog>(config_.accessLog);
    if (!accessLog_->isOpen()) throw std::runtime_error("cannot open the access log " + config_.accessLog.string());

    http_ = std::make_unique<GuardedServer>(config_.http, config_.threads);

    const auto dispatch = [this](const httplib::Request& request, httplib::Response& response) {
        const auto start = std::chrono::steady_clock::now();
        const RouteEntry* entry =
            request.has_param("r") ? FindRoute(request.get_param_value("r"), config_.developerRoutes) : nullptr;
        if (!entry) {
            metrics_.Record("other", 404, true, 0);
            return Send(response, RouteReply::NotFound());
        }
        RouteReply reply = RouteReply::ServerFault();
        try {
            reply = entry->handler(RouteRequest(request, config_.trustedProxy), *services_);
        } catch (...) {
            metrics_.Record(entry->name, 500, true, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            throw;  // answered by the exception handler
        }
        metrics_.Record(entry->name, reply.status, reply.status >= 400 || reply.body.starts_with("-"),
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        Send(response, reply);
    };
    http_->Get("/", dispatch);
    // A POST's form is read here, not by the HTTP library, which refuses any form over 8 KiB with 413: the
    // recording of a run of a few minutes is bigger. The body still stays within http.maxBodyBytes.
    http_->Post("/", [dispatch](const httplib::Request& request, httplib::Response& response,
                                const httplib::ContentReader& content) {
        auto& whole = const_cast<httplib::Request&>(request);
        bool read = false;
        if (request.is_multipart_form_data()) {  // its parts, as the library keeps them
            httplib::MultipartFormDataItems parts;
            read = content(
                [&parts](const httplib::MultipartFormData& part) {
                    parts.push_back(part);
                    return true;
                },
                [&parts](const char* data, std::size_t size) {
                    if (!parts.empty()) parts.back().content.append(data, size);
                    return true;
                });
            for (httplib::MultipartFormData& part : parts) whole.files.emplace(part.name, std::move(part));
        } else {
            read = content([&whole](const char* data, std::size_t size) {
                whole.body.append(data, size);
                return true;
            });
        }
        if (!read) {
            response.status = GuardedServer::BodyOverLimit() || response.status == 413 ? 413 : 400;
            response.set_content("-" + std::to_string(response.status), "text/plain; charset=utf-8");
            response.set_header("Connection", "close");
            return;
        }
        if (request.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded"))
            httplib::detail::parse_query_text(whole.body, whole.params);
        dispatch(request, response);
    });
    // The page a shared friend code links to: it shows the code and opens the game with it.
    http_->Get("/friend.php", [this](const httplib::Request& request, httplib::Response& response) {
        const auto start = std::chrono::steady_clock::now();
        const RouteReply reply = FriendRoutes::SharePage(RouteRequest(request, config_.trustedProxy), *services_);
        metrics_.Record("friend.php", reply.status, reply.status >= 400,
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        response.status = reply.status;
        // Nothing on the page runs or loads: no script, no outside resource, no framing.
        response.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_header("Referrer-Policy", "no-referrer");
        response.set_content(reply.body, "text/html; charset=utf-8");
    });
    AddOperatorRoutes();
    AddFileRoutes();

    http_->set_exception_handler([](const httplib::Request& request, httplib::Response& response, std::exception_ptr ep) {
        std::string what = "unknown exception";
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const ServerBusy&) {
            return Send(response, RouteReply{503, "-503"});  // not a fault: the client may try again later
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        // The route name only: parameter values may be secrets.
        LogError("route " + (request.has_param("r") ? request.get_param_value("r").substr(0, 64) : std::string("-")) +
                 " failed: " + what);
        Send(response, RouteReply::ServerFault());
    });
    http_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // A chunked body cut off at the limit fails to read; it is refused as too large.
        if (GuardedServer::BodyOverLimit()) {
            response.status = 413;
            response.body.clear();
        }
        // Statuses the library sets itself (no such path, a request too large…) keep the "-" convention.
        if (response.body.empty()) response.set_content("-" + std::to_string(response.status), "text/plain; charset=utf-8");
    });
    http_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        const std::string route = request.has_param("r") ? request.get_param_value("r") : std::string();
        accessLog_->Write({request.remote_addr, request.method, request.path, route, response.status,
                           response.body.size()});
    });
}

// The load balancer's and the operator's routes, off the game's "/?r=" namespace and answered only to the
// configured address ranges (anyone else gets the game's 404).
void ServerApp::AddOperatorRoutes() {
    for (const std::string& text : config_.operations.allowFrom)
        if (const auto range = AddressRange::Parse(text)) operatorRanges_.push_back(*range);
    const auto allowed = [this](const httplib::Request& request) {
        for (const AddressRange& range : operatorRanges_)
            if (range.Contains(request.remote_addr)) return true;
        return false;
    };
    http_->Get("/healthz", [this, allowed](const httplib::Request& request, httplib::Response& response) {
        if (!allowed(request)) return Send(response, RouteReply::NotFound());
        // The store answers a query, or the check fails with 503.
        try {
            (void)store_->ServerInfo("created_at");
            Send(response, RouteReply::Text("ok\n"));
        } catch (const std::exception& e) {
            LogError(std::string("health check: ") + e.what());
            Send(response, RouteReply{503, "-503"});
        }
    });
    http_->Get("/metrics", [this, allowed](const httplib::Request& request, httplib::Response& response) {
        if (!allowed(request)) return Send(response, RouteReply::NotFound());
        ServerMetrics::Gauges gauges;
        try {
            gauges.databaseBytes = store_->DatabaseBytes();
        } catch (const std::exception& e) {
            LogError(std::string("metrics: the database size is left out: ") + e.what());  // the rest still answers
        }
        gauges.connectionsHeld = http_->room().held();
        gauges.connectionsBusy = http_->room().busy();
        const ConnectionRoom::Refusals refused = http_->room().refusals();
        gauges.refusedFull = refused.full;
        gauges.refusedLate = refused.late;
        gauges.refusedTooLong = refused.tooLong;
        response.status = 200;
        response.set_content(metrics_.Text(gauges), "text/plain; version=0.0.4; charset=utf-8");
    });
}

// The remote file store: GET /files/v<N>/<name> answers the published file, anything else the game's 404.
void ServerApp::AddFileRoutes() {
    files_ = std::make_unique<FileStore>(config_.filesDir);
    http_->Get(R"(/files/([^/]+)/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
        const auto file = files_->Read(request.matches[1].str(), request.matches[2].str());
        metrics_.Record("files", file ? 200 : 404, !file, 0);
        if (!file) return Send(response, RouteReply::NotFound());
        response.status = 200;
        response.set_content(file->bytes, file->contentType);
    });
}

ServerApp::~ServerApp() = default;

int ServerApp::Bind() {
    const int port = config_.port == 0 ? http_->bind_to_any_port(config_.host)
                                       : (http_->bind_to_port(config_.host, config_.port) ? config_.port : -1);
    if (port <= 0)
        throw std::runtime_error("cannot listen on " + config_.host + ":" + std::to_string(config_.port));
    http_->WidenBacklog();
    return port;
}

void ServerApp::Serve() {
    http_->listen_after_bind();
    http_->StopConnections();
}

void ServerApp::Stop() { http_->stop(); }

bool ServerApp::ReopenLogs() { return accessLog_->Reopen(); }

}  // namespace server
