/*
 * Turns each record into one line of JSON and appends it to a file or to standard error. The text
 * is built before the mutex is taken, so the lock covers little more than the write and flush.
 * Reopen swaps the file under the same mutex, so a swap cannot fall in the middle of a line.
 */
#include "server/access_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include <nlohmann/json.hpp>

namespace server {
namespace {

constexpr std::size_t kMaxField = 80;

// Cut long texts and keep the JSON valid even for bytes that are not UTF-8.
std::string Clean(std::string_view text) {
    std::string out;
    // Works byte by byte, so a two-byte UTF-8 letter becomes two question marks. Quotes and
    // backslashes pass; dump() escapes them later.
    for (unsigned char c : text.substr(0, kMaxField)) out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    if (text.size() > kMaxField) out += "...";
    return out;
}

std::string NowUtc() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace

std::FILE* AccessLog::OpenFile(const std::filesystem::path& target) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    std::FILE* out = ::fdopen(fd, "a");
    // fdopen takes the descriptor over only when it succeeds.
    if (!out) ::close(fd);
    return out;
}

AccessLog::AccessLog(const std::filesystem::path& target) : target_(target) {
    if (target == "-") {
        out_ = stderr;
        return;
    }
    out_ = OpenFile(target);
    // Stays false for standard error and after a failed open, so neither stderr nor a null pointer
    // is ever passed to fclose.
    ownsFile_ = out_ != nullptr;
}

bool AccessLog::Reopen() {
    if (!ownsFile_) return true;
    // Opened before the lock is taken, so writers do not wait for the file system.
    std::FILE* fresh = OpenFile(target_);
    if (!fresh) return false;
    std::lock_guard lock(mutex_);
    std::fclose(out_);
    out_ = fresh;
    return true;
}

AccessLog::~AccessLog() {
    if (ownsFile_) std::fclose(out_);
}

std::string AccessLog::Format(const AccessRecord& r) {
    nlohmann::json line = {
        {"time", NowUtc()},         {"remote", Clean(r.remote)}, {"method", Clean(r.method)},
        {"path", Clean(r.path)},    {"route", Clean(r.route)},   {"status", r.status},
        {"bytes", r.bytes},
    };
    return line.dump();
}

void AccessLog::Write(const AccessRecord& record) {
    if (!out_) return;
    std::string line = Format(record);
    line.push_back('\n');
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
}

}  // namespace server
