// Unix stream socket addresses for files in the data folder, and the same-user check on a connection.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <filesystem>

namespace engine {

// The address of a socket file. A path too long for sun_path is reached through the folder's descriptor
// ("/proc/self/fd/N/name"), which stays open while this object lives.
class LocalSocketAddress {
public:
    explicit LocalSocketAddress(const std::filesystem::path& path);
    ~LocalSocketAddress();
    LocalSocketAddress(const LocalSocketAddress&) = delete;
    LocalSocketAddress& operator=(const LocalSocketAddress&) = delete;

    bool valid() const { return size_ > 0; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t size() const { return size_; }

private:
    sockaddr_un address_{};
    socklen_t size_ = 0;
    int folderFd_ = -1;
};

// True when the process at the other end of a connected Unix socket runs as this process's user.
bool PeerIsSameUser(int fd);

}  // namespace engine
