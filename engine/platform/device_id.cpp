/*
 * Keeps one random identifier per data folder in a small text file and hands the same text back on
 * later runs. LoadOrCreateDeviceId drives the work: it reads the file, accepts only text that
 * passes IsUuidV4, moves anything else aside, then makes a new identifier and tries to publish it.
 * Processes share nothing but the folder, so the exclusive link in CreateExclusively decides whose
 * identifier counts, and the loser goes back to reading.
 */
#include "engine/platform/device_id.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/log/log.h"
#include "engine/platform/atomic_file.h"

namespace engine {
namespace {

// Loops because getrandom may be interrupted by a signal or return fewer bytes than asked. On any
// other error the fallback refills the whole buffer from its start. If that fails too the process
// aborts, so no caller goes on with a partly filled buffer.
void FillRandom(unsigned char* out, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t n = ::getrandom(out + filled, size - filled, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    if (filled == size) return;
    // Kernels without getrandom: the library's generator seeds itself from the system.
    if (RAND_bytes(out, static_cast<int>(size)) != 1) {
        Log::Error("No cryptographic random source is available");
        std::abort();
    }
}

// Formats the current errno, so a caller that made other calls since the failure has to restore it
// first.
std::string Errno(std::string_view what, const std::filesystem::path& p) {
    return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}

// Writes the identifier to a private temporary file and links it into place: link() fails when the target
// exists, so the first process to finish wins and every other one reads its identifier.
enum class CreateResult { Created, AlreadyThere, Failed };
CreateResult CreateExclusively(const std::filesystem::path& target, std::string_view id) {
    std::filesystem::path temp = target;
    temp += ".tmp-" + std::to_string(::getpid());
    ::unlink(temp.c_str());  // left by a killed process that had our pid
    // O_EXCL and O_NOFOLLOW refuse a file or symbolic link that already sits under the temporary
    // name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Log::Error(Errno("Device identifier not stored: cannot create", temp));
        return CreateResult::Failed;
    }
    const std::string line = std::string(id) + "\n";
    // A short write counts as a failure. The sync comes before the link, so the final name does
    // not appear before its content has reached the disk.
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        Log::Error(Errno("Device identifier not stored: cannot write", temp));
        ::unlink(temp.c_str());
        return CreateResult::Failed;
    }
    const int linked = ::link(temp.c_str(), target.c_str());
    // Saved at once, since the unlink below may change errno.
    const int linkError = errno;
    ::unlink(temp.c_str());
    if (linked == 0) {
        SyncFolder(target.parent_path());
        return CreateResult::Created;
    }
    if (linkError == EEXIST) return CreateResult::AlreadyThere;
    errno = linkError;
    Log::Error(Errno("Device identifier not stored: cannot link", target));
    return CreateResult::Failed;
}

}  // namespace

std::string NewUuidV4() {
    unsigned char b[16];
    FillRandom(b, sizeof b);
    // Keeps the low four bits and forces the high ones: 0xAB becomes 0x4B, so the first digit of
    // this byte is 4. In byte 8 two bits are fixed, so 0xFF becomes 0xBF and the first digit is 8,
    // 9, a or b.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // variant 1
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // The hyphens land at text positions 8, 13, 18 and 23; 32 digits and 4 hyphens give the 36
        // characters reserved above.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[b[i] >> 4]);
        text.push_back(kHex[b[i] & 0x0F]);
    }
    return text;
}

bool IsUuidV4(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    // Position 14 is the first digit of byte 6 (12 digits and 2 hyphens precede it), and 19 that
    // of byte 8 (16 digits and 3 hyphens).
    return text[14] == '4' && std::string_view("89ab").find(text[19]) != std::string_view::npos;
}

std::string LoadOrCreateDeviceId(const std::filesystem::path& folder) {
    const std::filesystem::path target = folder / "device-id";
    // Only losing the race to create the file leads to another round; the limit keeps a file that
    // appears and vanishes from looping forever.
    for (int attempt = 0; attempt < 3; ++attempt) {
        FileReadResult file = ReadWholeFile(target, 4096);
        if (file.status != FileReadResult::Status::Missing) {
            std::string_view text = file.bytes;
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
            if (file.status == FileReadResult::Status::Ok && IsUuidV4(text)) return std::string(text);

            // Failed reads and invalid text both end up here. The name has to be freed, because
            // link() would refuse it below.
            std::filesystem::path aside = target;
            aside += ".corrupt";
            if (::rename(target.c_str(), aside.c_str()) != 0) {
                Log::Error(Errno("Device identifier unreadable and cannot be set aside:", target));
                break;
            }
            Log::Warning("Device identifier file " + target.string() + " was damaged; kept as " +
                         aside.filename().string() + " and replaced");
        }
        const std::string id = NewUuidV4();
        switch (CreateExclusively(target, id)) {
            case CreateResult::Created: return id;
            case CreateResult::AlreadyThere: continue;  // another process made one first: read it
            case CreateResult::Failed: return id;
        }
    }
    Log::Error("Device identifier could not be stored; using one for this run only");
    return NewUuidV4();
}

}  // namespace engine
