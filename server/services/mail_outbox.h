// Outgoing e-mail as files: one message a file in a folder only the operator can read (0700, files 0600),
// each written whole under a temporary name and then renamed, so a reader never sees half a message. An
// operator's mail relay picks them up from there.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct MailMessage {
    std::string to;
    std::string subject;
    std::string body;
};

class MailOutbox {
public:
    explicit MailOutbox(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Writes the message; the reason on failure.
    std::optional<std::string> Send(const MailMessage& message);

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// The verification message for a code, in the language of "ischi" (0 English, 1 simplified Chinese,
// 2 traditional Chinese); `forNewPassword` tells setting a first password from a forgotten one.
MailMessage VerificationMail(std::string_view to, std::string_view code, int language, bool forNewPassword,
                             int validMinutes);

}  // namespace server
