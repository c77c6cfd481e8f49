// The access log: one JSON object per request with time, peer, method, path, route name, status and reply
// size. Parameter values (session keys, passwords, save data) are never written.
#pragma once

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

struct AccessRecord {
    std::string_view remote;
    std::string_view method;
    std::string_view path;
    std::string_view route;  // the "r" parameter up to its end (later pairs are separate parameters)
    int status = 0;
    std::size_t bytes = 0;
};

class AccessLog {
public:
    // "-" writes to standard error; otherwise the file is opened for appending (created 0600).
    explicit AccessLog(const std::filesystem::path& target);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    bool isOpen() const { return out_ != nullptr; }
    void Write(const AccessRecord& record);
    // Opens the file again by its name (after a rotation moved it away); false, keeping the old file,
    // when that fails. Nothing to do for standard error.
    bool Reopen();

    // One log line for a record (no newline); texts are cut to a short length and escaped.
    static std::string Format(const AccessRecord& record);

private:
    static std::FILE* OpenFile(const std::filesystem::path& target);

    std::filesystem::path target_;
    std::mutex mutex_;
    std::FILE* out_ = nullptr;
    bool ownsFile_ = false;
};

}  // namespace server
