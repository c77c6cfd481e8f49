// Takes links from later launches of the game: listens on the data folder's socket and, each frame, reads
// what arrived without blocking and hands each link to the application's OnDeepLinkActivated.
//
// Safety: the socket file is created with mode 0600 in the user's data folder; only a socket file owned by
// this user is ever reused or removed; each connection must come from a process of the same user; a
// message is one game link (see IsGameLink) ended by a new line and answered "ok" or "bad".
// One game per data folder listens: when another one already answers on the socket, this one does not.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {

class Application;

class DeepLinkListener : public WorldService {
public:
    enum class State {
        Listening,
        AnotherGameListens,  // a game already runs on this data folder
        Unavailable,         // the socket could not be made (logged)
    };

    DeepLinkListener(Application& application, const std::filesystem::path& dataFolder);
    ~DeepLinkListener() override;

    State state() const { return state_; }
    const std::filesystem::path& socketPath() const { return path_; }

    // Accepts new connections and reads the pending ones; links are delivered from here.
    void BeginFrame() override;

private:
    struct Pending {
        int fd = -1;
        std::string received;
        std::chrono::steady_clock::time_point since;
    };

    void Listen();
    // Reads what is there; true when the connection is finished (and closed).
    bool Read(Pending& pending, std::chrono::steady_clock::time_point now);
    void Reply(Pending& pending, bool accepted);

    Application& application_;
    std::filesystem::path path_;
    int listenFd_ = -1;
    dev_t device_ = 0;  // the socket file we made, so that only it is removed at the end
    ino_t inode_ = 0;
    std::vector<Pending> pending_;
    State state_ = State::Unavailable;
};

}  // namespace engine
