/*
 * Receives links from later launches on a private Unix socket and delivers them to the application
 * from the frame loop. Setup claims the socket file, first removing a stale one, and yields if
 * another game answers there. Each frame accepts waiting senders, then reads from the pending ones
 * without blocking, so a slow sender never stalls the game. A finished or expired connection is
 * closed inside the read step and then dropped from the list.
 */
#include "engine/platform/deep_link_listener.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/platform/deep_link.h"
#include "engine/platform/local_socket.h"

namespace engine {
namespace {

// Bounds the open connections kept between frames.
constexpr std::size_t kMaxPending = 8;
constexpr auto kReadTimeout = std::chrono::seconds(3);

// True when a game answers on the socket file.
bool SomeoneListens(const std::filesystem::path& path) {
    const LocalSocketAddress address(path);
    if (!address.valid()) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A non-blocking connect gives EAGAIN when the listener's queue is full, which still proves
    // that a listener exists.
    const bool answered = ::connect(fd, address.get(), address.size()) == 0 || errno == EAGAIN;
    ::close(fd);
    return answered;
}

}  // namespace

DeepLinkListener::DeepLinkListener(Application& application, const std::filesystem::path& dataFolder)
    : application_(application), path_(dataFolder / std::string(kLinkSocketName)) {
    Listen();
}

DeepLinkListener::~DeepLinkListener() {
    for (Pending& p : pending_) ::close(p.fd);
    // Without a listening descriptor the socket file is not this object's, so it must stay.
    if (listenFd_ < 0) return;
    ::close(listenFd_);
    struct stat info {};
    // The path may by now hold another game's socket. Device and inode must both match the file
    // bound here before it is removed.
    if (::lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_) ::unlink(path_.c_str());
}

void DeepLinkListener::Listen() {
    struct stat info {};
    const std::filesystem::path folder = path_.parent_path();
    // The folder may be reached through a link; what matters is who owns the folder itself.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        Log::Warning("Links from later launches are not taken: " + folder.string() + " is not this user's folder");
        return;
    }
    if (::lstat(path_.c_str(), &info) == 0) {
        // Only this user's socket may be replaced; a plain file, symbolic link or foreign socket
        // at the name is left alone.
        if (!S_ISSOCK(info.st_mode) || info.st_uid != ::getuid()) {
            Log::Warning("Links from later launches are not taken: " + path_.string() + " is not this user's socket");
            return;
        }
        // Must come before the unlink, or a live game would lose its socket file and later
        // launches could not reach it.
        if (SomeoneListens(path_)) {
            state_ = State::AnotherGameListens;
            return;
        }
        ::unlink(path_.c_str());  // left by a game that ended without cleaning up
    }

    const LocalSocketAddress address(path_);
    const int fd = address.valid() ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0) : -1;
    if (fd < 0) {
        Log::Warning("Links from later launches are not taken: no socket for " + path_.string());
        return;
    }
    // The file is born private: no moment in which another user could connect.
    const mode_t previousMask = ::umask(0177);
    // Bind creates the file, and mask 0177 reduces 0777 to 0600. The mask belongs to the whole
    // process, so it is put back right afterwards.
    const int bound = ::bind(fd, address.get(), address.size());
    // Saved at once, as the close below may overwrite errno.
    const int bindError = errno;
    ::umask(previousMask);
    if (bound != 0) {
        ::close(fd);
        if (bindError == EADDRINUSE) {
            state_ = State::AnotherGameListens;  // another game started at the same moment
            return;
        }
        Log::Warning("Links from later launches are not taken: cannot bind " + path_.string());
        return;
    }
    // listen comes last: until then connections are refused, so no sender gets in before the mode
    // is set and the file's identity is read.
    if (::chmod(path_.c_str(), 0600) != 0 || ::lstat(path_.c_str(), &info) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        ::unlink(path_.c_str());
        Log::Warning("Links from later launches are not taken: cannot listen on " + path_.string());
        return;
    }
    device_ = info.st_dev;
    inode_ = info.st_ino;
    listenFd_ = fd;
    state_ = State::Listening;
}

// Does nothing unless listening. One time stamp serves the whole frame, both as the start for new
// connections and for judging the age of old ones.
void DeepLinkListener::BeginFrame() {
    if (listenFd_ < 0) return;
    const auto now = std::chrono::steady_clock::now();
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            break;  // nothing waiting (or a transient error: try again next frame)
        }
        // A sender turned away here gets no answer, only a closed connection, and can't count its
        // link as delivered.
        if (!PeerIsSameUser(fd) || pending_.size() >= kMaxPending) {
            ::close(fd);
            continue;
        }
        pending_.push_back({fd, {}, now});
    }
    // The index moves only when an entry stays. With A, B, C and B finished at 1, erasing moves C
    // to 1, where the next round reads it.
    for (std::size_t i = 0; i < pending_.size();) {
        if (Read(pending_[i], now)) pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}

// Returns true once the descriptor is closed and the entry can be erased, false to try again next
// frame.
bool DeepLinkListener::Read(Pending& pending, std::chrono::steady_clock::time_point now) {
    char buffer[512];
    for (;;) {
        const ssize_t n = ::recv(pending.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            pending.received.append(buffer, static_cast<std::size_t>(n));
            if (pending.received.find('\n') != std::string::npos) break;
            // Tested after the newline search, so a full-length link still fits: 2048 bytes
            // without a newline are kept, and the newline may follow in the next read.
            if (pending.received.size() > kMaxLinkLength) {
                Reply(pending, false);
                return true;
            }
            continue;
        }
        if (n == 0) break;  // the sender closed: what came is the whole message
        if (errno == EINTR) continue;
        // No data yet is normal for a young connection. After kReadTimeout, or on another error,
        // it is given up without an answer.
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && now - pending.since < kReadTimeout) return false;
        ::close(pending.fd);  // a dead or silent sender
        return true;
    }
    // With no newline, find returns npos and substr takes the whole text. An empty message ends as
    // a refused link.
    std::string link = pending.received.substr(0, pending.received.find('\n'));
    if (!link.empty() && link.back() == '\r') link.pop_back();
    const bool accepted = IsGameLink(link);
    // Answered before delivery, so the sender does not wait while the event's handlers run.
    Reply(pending, accepted);
    if (accepted) application_.DeliverDeepLink(link);
    return true;
}

// Also closes the descriptor, so callers must not use it afterwards. The send does not wait, and
// its result is ignored: a sender that has gone changes nothing here.
void DeepLinkListener::Reply(Pending& pending, bool accepted) {
    const std::string_view answer = accepted ? "ok\n" : "bad\n";
    ::send(pending.fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(pending.fd);
}

}  // namespace engine
