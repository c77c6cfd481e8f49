/*
 * Reads small files whole under a size limit and replaces them without ever exposing a
 * half-written one. A replacement takes a lock, fills a temporary file beside the target, syncs
 * it, and only then renames it over the target and syncs the folder. That order matters: the data
 * must be on disk before the name points to it. Descriptors are owned by a scope guard, so early
 * returns close them, and errors come back as text built from errno.
 */
#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/log/log.h"

namespace engine {
namespace {

// Reads errno, so it must run before any cleanup call that could overwrite it.
std::string ErrnoText(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// Closes a descriptor when the scope ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports whether the close succeeded (a failed close can mean lost writes).
    bool Close() {
        // The member is cleared before closing, so the destructor can't close the same number
        // again after it may have been reused. An empty holder reports success.
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// One write may take only part of the data: if 4096 of 10000 bytes go out, the prefix is dropped
// and the loop goes on with 5904. An interrupted call is repeated.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Appends to the name without a separator: "a.json" with ".tmp" gives "a.json.tmp". The result
// stays in the target's folder, which rename needs, as it can't cross file systems.
std::filesystem::path Sibling(const std::filesystem::path& target, std::string_view suffix) {
    std::filesystem::path p = target;
    p += std::string(suffix);
    return p;
}

}  // namespace

FileReadResult ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
    FileReadResult result;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        result.status = errno == ENOENT ? FileReadResult::Status::Missing : FileReadResult::Status::Failed;
        result.error = ErrnoText("cannot open", path);
        return result;
    }
    // The open descriptor is examined, not the path, so the checks apply to the very file that is
    // read. The status stays Failed on each early return below.
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        result.error = ErrnoText("cannot stat", path);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = path.string() + " is not a regular file";
        return result;
    }
    // Checked before the reserve, so an oversized file costs no memory. A file of exactly maxBytes
    // is accepted.
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        result.error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
        return result;
    }
    result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = ErrnoText("cannot read", path);
            result.bytes.clear();
            return result;
        }
        if (n == 0) break;
        result.bytes.append(buffer, static_cast<std::size_t>(n));
        // The limit is tested again because the file may grow after fstat. Partial bytes are
        // cleared, so a failed result carries none.
        if (result.bytes.size() > maxBytes) {
            result.error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
            result.bytes.clear();
            return result;
        }
    }
    result.status = FileReadResult::Status::Ok;
    return result;
}

bool SyncFolder(const std::filesystem::path& folder) {
    // A bare file name such as "a.json" has an empty parent path, which stands for the current
    // folder.
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    return ::fsync(fd.get()) == 0;
}

std::optional<std::string> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                               unsigned mode) {
    const std::filesystem::path lockPath = Sibling(target, ".lock");
    const std::filesystem::path tempPath = Sibling(target, ".tmp");

    // The lock guards the one temporary name against a second process saving the same file at once.
    // A killed writer's lock goes with its process.
    FileDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    // The lock object outlives the temporary file's, so the lock is held through the rename and
    // folder sync until return. The lock file stays on disk: removing it could let two writers
    // lock different files under one name.
    if (lock.get() < 0) return ErrnoText("cannot open lock", lockPath);
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return ErrnoText("cannot lock", lockPath);
    }

    // O_TRUNC discards leftovers of an earlier writer, and O_NOFOLLOW makes the open fail if the
    // name is a symbolic link. The umask can narrow the mode here; fchmod then sets it exactly.
    FileDescriptor temp(
        ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode)));
    if (temp.get() < 0) return ErrnoText("cannot create", tempPath);
    auto fail = [&](std::string_view what) {
        // The reason is composed first, since closing and unlinking may change errno.
        std::string reason = ErrnoText(what, tempPath);
        temp.Close();
        ::unlink(tempPath.c_str());
        return reason;
    };
    // A temporary file left by a killed writer may carry other permissions.
    if (::fchmod(temp.get(), static_cast<mode_t>(mode)) != 0) return fail("cannot set the mode of");
    if (!WriteAll(temp.get(), bytes)) return fail("cannot write");
    // Without this sync, a power cut after the rename could leave the new name on missing data.
    if (::fsync(temp.get()) != 0) return fail("cannot sync");
    if (!temp.Close()) {
        std::string reason = ErrnoText("cannot close", tempPath);
        ::unlink(tempPath.c_str());
        return reason;
    }
    // Rename swaps the name in one step, so a reader opening the target gets the old file or the
    // new one whole.
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        std::string reason = ErrnoText("cannot rename over", target);
        ::unlink(tempPath.c_str());
        return reason;
    }
    // The new file is in place; without the folder sync a power cut may still bring back the old one,
    // which is a whole store too, so this is worth a warning, not a failure.
    if (!SyncFolder(target.parent_path())) Log::Warning(ErrnoText("cannot sync the folder of", target));
    return std::nullopt;
}

}  // namespace engine
