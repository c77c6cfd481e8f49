// A certificate and key for 127.0.0.1 that no authority issued, for the HTTPS tests (made with the
// openssl command, valid for a day).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace test_support {

struct TestCertificate {
    std::filesystem::path certificate;
    std::filesystem::path key;

    // Writes cert.pem and key.pem into `folder`; false when the openssl command failed.
    bool MakeIn(const std::filesystem::path& folder) {
        certificate = folder / "cert.pem";
        key = folder / "key.pem";
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                    "-addext subjectAltName=IP:127.0.0.1 -keyout " + key.string() + " -out " +
                                    certificate.string() + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    // The settings that make the server speak HTTPS with it.
    std::string SettingsPatch() const {
        return R"({"http": {"tlsCertificate": ")" + certificate.string() + R"(", "tlsKey": ")" + key.string() + R"("}})";
    }
};

}  // namespace test_support
