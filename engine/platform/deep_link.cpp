/*
 * Recognises game links and passes one to a game already running, over a Unix socket in the data
 * folder. The sender checks the socket file, connects, checks who is listening, writes the link as
 * one line and waits for a one-line answer. The result tells the caller whether to start normally
 * or stop, so a missing listener is kept apart from a failed exchange.
 */
#include "engine/platform/deep_link.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "engine/log/log.h"
#include "engine/platform/local_socket.h"

namespace engine {
namespace {

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Splits milliseconds into seconds and microseconds: 1500 gives 1 and 500000. The limits apply to
// each blocking send or receive, and zero would mean no limit.
void SetTimeouts(int fd, std::chrono::milliseconds timeout) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

}  // namespace

bool IsGameLink(std::string_view text) {
    constexpr std::string_view kScheme = "floebolt:";
    // The lower bound keeps the index loop below inside the text. The bare scheme passes, as
    // nothing is required after the colon.
    if (text.size() < kScheme.size() || text.size() > kMaxLinkLength) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != kScheme[i]) return false;
    // Bytes from 0x7F up are refused too, so characters outside ASCII must arrive percent-encoded.
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
    return true;
}

std::string LaunchLinkFromArguments(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] && IsGameLink(argv[i])) return argv[i];
    return {};
}

LinkHandOff SendLinkToRunningGame(const std::filesystem::path& dataFolder, std::string_view link,
                                  std::chrono::milliseconds timeout) {
    if (!IsGameLink(link)) return LinkHandOff::Failed;
    const std::filesystem::path path = dataFolder / std::string(kLinkSocketName);
    struct stat info {};
    // lstat does not follow a symbolic link, so a link placed at this name fails the socket test
    // below.
    if (::lstat(path.c_str(), &info) != 0) return LinkHandOff::NoRunningGame;
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::getuid()) {
        Log::Warning("Not handing the link over: " + path.string() + " is not this user's socket");
        return LinkHandOff::NoRunningGame;
    }
    const LocalSocketAddress address(path);
    if (!address.valid()) return LinkHandOff::Failed;

    Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return LinkHandOff::Failed;
    SetTimeouts(socket.get(), timeout);
    // ECONNREFUSED means a socket file without a listener, and ENOENT that the file vanished after
    // the lstat. Both mean no game is running.
    if (::connect(socket.get(), address.get(), address.size()) != 0)
        return errno == ECONNREFUSED || errno == ENOENT ? LinkHandOff::NoRunningGame : LinkHandOff::Failed;
    // Comes before the first send, so another user's process never receives the link.
    if (!PeerIsSameUser(socket.get())) {
        Log::Warning("Not handing the link over: the listener on " + path.string() + " runs as another user");
        return LinkHandOff::Failed;
    }

    // The newline marks the end for the receiver. It can't occur inside the link, since IsGameLink
    // refuses control characters.
    std::string message(link);
    message.push_back('\n');
    std::string_view rest = message;
    while (!rest.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return, where SIGPIPE would otherwise end
        // the process by default.
        const ssize_t n = ::send(socket.get(), rest.data(), rest.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return LinkHandOff::Failed;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::shutdown(socket.get(), SHUT_WR);

    std::string reply;
    char buffer[16];
    // The answer may come in pieces, so reading goes on until a newline, 16 bytes, a close or a
    // timeout.
    while (reply.size() < 16 && reply.find('\n') == std::string::npos) {
        const ssize_t n = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    // The newline is required: a cut-off "ok" counts as failed, just like "bad\n".
    return reply.rfind("ok\n", 0) == 0 ? LinkHandOff::Delivered : LinkHandOff::Failed;
}

}  // namespace engine
