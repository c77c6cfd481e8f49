// The remote file store the game downloads promotion pictures from: the operator puts files in
// <filesDir>/v<N>/<name>; GET /files/v<N>/<name> answers one. Only a version folder ("v" and 1 to 4
// digits) and a plain file name (letters, digits, ".", "_", "-"; not beginning with ".") are looked up, and
// only a regular file that is not a link and not larger than kLargestFile is answered.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class FileStore {
public:
    static constexpr std::uintmax_t kLargestFile = 4 * 1024 * 1024;
    static constexpr std::size_t kLongestName = 100;

    struct File {
        std::string bytes;
        std::string contentType;
    };

    explicit FileStore(std::filesystem::path root) : root_(std::move(root)) {}

    // The file, or none when the names are not the store's or no such file is published.
    std::optional<File> Read(std::string_view folder, std::string_view name) const;

    static bool IsVersionFolder(std::string_view folder);
    static bool IsPlainFileName(std::string_view name);

private:
    std::filesystem::path root_;
};

}  // namespace server
