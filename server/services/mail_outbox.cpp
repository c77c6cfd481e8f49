/*
 * Builds verification mails from per-language templates and stores a message as a file. Send
 * prepares the folder, writes and syncs a hidden temporary file, then renames it to its final
 * name; a failure on the way comes back as a text, and success as an empty optional.
 */
#include "server/services/mail_outbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "server/services/secure_random.h"

namespace server {
namespace {

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: it would match at every position and the loop would
// not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

std::optional<std::string> MailOutbox::Send(const MailMessage& message) {
    std::error_code ec;
    // Only a folder made here is narrowed to 0700; an operator's own folder keeps its mode.
    if (std::filesystem::create_directories(folder_, ec) && ::chmod(folder_.c_str(), 0700) != 0)
        return std::string("cannot make the mail outbox private: ") + std::strerror(errno);
    // create_directories returns false both for a folder that already existed and for a failure;
    // this tells the two apart.
    if (!std::filesystem::is_directory(folder_)) return "cannot create the mail outbox";

    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    // The time puts names in order of writing, and the random token keeps two messages of the same
    // millisecond apart.
    const std::string name = std::to_string(millis) + "-" + SecureRandom::Token();
    // Kept in the same folder as the final file, so the rename stays on one file system and
    // replaces the name in one step.
    const auto temporary = folder_ / ("." + name + ".tmp");
    const auto final = folder_ / (name + ".eml");

    const std::string text = "To: " + message.to + "\nSubject: " + message.subject +
                             "\nContent-Type: text/plain; charset=utf-8\n\n" + message.body;
    // O_EXCL makes an existing file an error instead of overwriting it, and the mode applies from
    // creation, so the text is at no moment readable by others.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::string("cannot write to the mail outbox: ") + std::strerror(errno);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // A signal before any byte was written is no failure: the same write is tried again. A
        // short write only advances `written`, and the loop sends the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    // Synced before the rename, so that after a crash the final name does not stand for text that
    // never reached the disk.
    const bool ok = written == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    // An incomplete file is not renamed, because the first condition already decides; either
    // failure removes the temporary file.
    if (!ok || std::rename(temporary.c_str(), final.c_str()) != 0) {
        std::filesystem::remove(temporary, ec);
        return "cannot write to the mail outbox";
    }
    return std::nullopt;
}

MailMessage VerificationMail(std::string_view to, std::string_view code, int language, bool forNewPassword,
                             int validMinutes) {
    MailMessage mail;
    mail.to = std::string(to);
    std::string body;
    switch (language) {
        case 1:
            mail.subject = "floebolt 验证码";
            body = forNewPassword ? "你正在为 floebolt 帐号设置密码。\n" : "你正在重设 floebolt 帐号的密码。\n";
            body += "验证码：{code}\n验证码在 {minutes} 分钟内有效。如果这不是你本人的操作，请忽略这封邮件。\n";
            break;
        case 2:
            mail.subject = "floebolt 驗證碼";
            body = forNewPassword ? "你正在為 floebolt 帳號設定密碼。\n" : "你正在重設 floebolt 帳號的密碼。\n";
            body += "驗證碼：{code}\n驗證碼在 {minutes} 分鐘內有效。如果這不是你本人的操作，請忽略這封郵件。\n";
            break;
        // Takes 0 and every number without a case of its own, so an unknown language still gets a
        // readable mail.
        default:
            mail.subject = "Your floebolt code";
            body = forNewPassword ? "You are setting a password for your floebolt account.\n"
                                  : "You asked to reset the password of your floebolt account.\n";
            body += "Your code: {code}\nIt is valid for {minutes} minutes. If this was not you, ignore this message.\n";
            break;
    }
    body = ReplaceAll(std::move(body), "{code}", code);
    mail.body = ReplaceAll(std::move(body), "{minutes}", std::to_string(validMinutes));
    return mail;
}

}  // namespace server
