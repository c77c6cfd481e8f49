// floebolt-server: parses the command line, opens the store, listens, reopens its log on SIGHUP, and stops
// on SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <exception>
#include <string_view>
#include <thread>
#include <vector>

#include "server/operations/operator_command.h"
#include "server/server_app.h"
#include "server/server_config.h"
#include "server/server_log.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (const auto status = server::RunOperatorCommand(args)) return *status;
    server::CommandLineResult parsed = server::ParseCommandLine(args);
    if (parsed.action == server::CommandLineResult::Action::Help) {
        std::fputs(parsed.message.c_str(), stdout);
        return 0;
    }
    if (parsed.action == server::CommandLineResult::Action::Error) {
        server::LogError(parsed.message);
        return 2;
    }

    // The stop signals are taken by one waiting thread; every other thread (the workers included) has
    // them blocked, so a signal never interrupts a request half-way.
    // A shell starts background jobs with SIGINT ignored; an ignored signal never reaches sigwait.
    // SIGHUP reopens the access log (after a rotation moved it away).
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    try {
        server::ServerApp app(std::move(parsed.config));
        const int port = app.Bind();
        std::printf("listening on %s:%d\n", app.config().host.c_str(), port);
        std::fflush(stdout);

        std::thread waiter([&app, stopSignals] {
            int signal = 0;
            while (sigwait(&stopSignals, &signal) == 0 && signal == SIGHUP) {
                if (app.ReopenLogs()) server::LogInfo("SIGHUP: the access log is open again");
                else server::LogError("SIGHUP: cannot open the access log again; still writing the old one");
            }
            server::LogInfo(signal == SIGINT ? "SIGINT: stopping" : "SIGTERM: stopping");
            app.Stop();
        });
        app.Serve();
        // Serve also ends when the listening socket fails: wake the waiter so it can be joined.
        pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
        server::LogInfo("stopped");
    } catch (const std::exception& e) {
        server::LogError(e.what());
        return 1;
    }
    return 0;
}
