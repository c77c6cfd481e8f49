// Remote tables for the version check: the operator publishes table versions as folders
// <tablesDir>/<version>/<Name>.csv (plain tables, header line first, or a copy already ciphered under the
// table's name with the shared passphrase); a client at data version v (0 before any delivery) receives
// the newest version number and, enciphered under each table's name, the newest copy of every table
// published after v.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "engine/crypto/payload_cipher.h"

namespace server {

class ConfigService {
public:
    ConfigService(std::filesystem::path tablesDir, engine::PayloadCipherKeys cipher);

    // The delivery text for a client at `version`. With nothing newer published it is the asked version
    // alone (the client keeps its tables). Throws std::runtime_error when a published file cannot be read,
    // so the client keeps its version and asks again later rather than miss a table.
    std::string Delivery(int version);

    // Reads and enciphers every published table once; throws std::runtime_error naming the first one that
    // cannot be read or is ciphered under another passphrase (the server then does not start).
    void CheckPublished();
    // One line of Base64 (with "-" for "+"): a table that is already ciphered.
    static bool LooksCiphered(std::string_view text);

    // A table name the server publishes: letters, digits, "_" and "-".
    static bool IsPublishableName(std::string_view name);

private:
    std::string Enciphered(const std::string& name, const std::filesystem::path& file);

    struct Cached {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        std::string ciphered;
    };

    std::filesystem::path tablesDir_;
    engine::PayloadCipherKeys cipher_;
    std::mutex mutex_;
    std::map<std::filesystem::path, Cached> cache_;
};

}  // namespace server
