/*
 * Builds Unix socket addresses that fit the short sun_path field, going through an open folder
 * descriptor when a path is too long, and asks the kernel which user holds the other end of a
 * connection.
 */
#include "engine/platform/local_socket.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace engine {
namespace {

bool Fill(sockaddr_un& address, socklen_t& size, const std::string& path) {
    // Equal size is refused too, to leave room for the ending NUL.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return true;
}

}  // namespace

LocalSocketAddress::LocalSocketAddress(const std::filesystem::path& path) {
    if (Fill(address_, size_, path.string())) return;
    folderFd_ = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) return;
    // If even the short form does not fit, size zero makes valid() false.
    if (!Fill(address_, size_, "/proc/self/fd/" + std::to_string(folderFd_) + "/" + path.filename().string()))
        size_ = 0;
}

LocalSocketAddress::~LocalSocketAddress() {
    if (folderFd_ >= 0) ::close(folderFd_);
}

bool PeerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials) return false;
    return credentials.uid == ::getuid();
}

}  // namespace engine
