// The device identifier: a random UUID (version 4) made once and kept in the data folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// A fresh version-4 UUID from the system's cryptographic random source, lower-case "8-4-4-4-12" hex.
std::string NewUuidV4();

// True for the lower-case text form NewUuidV4 makes (any version-4, variant-1 UUID).
bool IsUuidV4(std::string_view text);

// The identifier kept in `folder`/"device-id"; made and stored on first use. Two processes starting at
// once agree on one identifier (the file is created exclusively). A damaged file is kept aside as
// "device-id.corrupt" and replaced. When the folder cannot be written the identifier lasts this run only
// (an error is logged).
std::string LoadOrCreateDeviceId(const std::filesystem::path& folder);

}  // namespace engine
