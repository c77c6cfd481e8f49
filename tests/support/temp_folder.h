// A fresh private folder under the system's temporary folder, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string_view>

namespace test_support {

class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "floebolt-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
