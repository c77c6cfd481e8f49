// The code of a verification mail as the player reads it: from the server's outbox, the newest mail to an
// address once `count` mails have gone to it. The server writes mail just after its reply, so this waits a
// moment (up to two seconds) for them.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

inline std::string MailedCode(const std::filesystem::path& outbox, const std::string& address, std::size_t count = 1) {
    std::string code;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!std::filesystem::exists(outbox)) continue;
        std::vector<std::filesystem::path> mails;
        for (const auto& entry : std::filesystem::directory_iterator(outbox))
            if (entry.path().extension() == ".eml") mails.push_back(entry.path());
        std::sort(mails.begin(), mails.end());  // named by the time they were written
        std::size_t found = 0;
        for (const auto& mail : mails) {
            std::ifstream in(mail, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            const std::string body = text.str();
            std::smatch match;
            if (body.find("To: " + address + "\n") != std::string::npos && std::regex_search(body, match, std::regex("([0-9]{6})"))) {
                code = match[1];
                ++found;
            }
        }
        if (found >= count) return code;
    }
    return code;
}

}  // namespace test_support
