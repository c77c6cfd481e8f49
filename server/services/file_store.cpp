/*
 * Hands out a file from a version folder below the root, whole or not at all. Read lets the name
 * checks pass before it builds a path, judges the opened descriptor rather than the path, and
 * derives the content type from the name alone.
 */
#include "server/services/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/strings/text_fields.h"

namespace server {

namespace {

std::string ContentTypeOf(std::string_view name) {
    const auto dot = name.rfind('.');
    std::string extension(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1));
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
    if (extension == "png") return "image/png";
    return "application/octet-stream";
}

}  // namespace

// Takes "v" and one to four digits: "v7" and "v1234" pass, "v" and "v12345" do not.
bool FileStore::IsVersionFolder(std::string_view folder) {
    if (folder.size() < 2 || folder.size() > 5 || folder[0] != 'v') return false;
    for (char c : folder.substr(1))
        if (c < '0' || c > '9') return false;
    return true;
}

bool FileStore::IsPlainFileName(std::string_view name) { return engine::IsPlainFileName(name, kLongestName); }

std::optional<FileStore::File> FileStore::Read(std::string_view folder, std::string_view name) const {
    if (!IsVersionFolder(folder) || !IsPlainFileName(name)) return std::nullopt;
    const std::filesystem::path path = root_ / std::string(folder) / std::string(name);
    // Opened without following a link, then checked on the open file itself: what is checked is what is sent.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    File file;
    struct stat info {};
    // The size limit is tested before the buffer is allocated.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<std::uintmax_t>(info.st_size) <= kLargestFile;
    if (ok) {
        file.bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (ok && done < file.bytes.size()) {
            const ssize_t got = ::read(fd, file.bytes.data() + done, file.bytes.size() - done);
            // Zero means the file ended before the size seen by fstat; a partial file is dropped.
            if (got <= 0) ok = false;
            else done += static_cast<std::size_t>(got);
        }
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    file.contentType = ContentTypeOf(name);
    return file;
}

}  // namespace server
