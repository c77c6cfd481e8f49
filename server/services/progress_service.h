// The player's unlock flags and owned equipment kept on the server. Every operation needs a session;
// uploads are read whole before anything is applied and are merged in one transaction: a flag keeps the
// larger value, ownership is only ever added. Each operation returns its route's reply text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "server/server_config.h"
#include "server/services/account_service.h"
#include "server/store/store.h"

namespace server {

class ProgressService {
public:
    static constexpr int kNoSession = 1;    // the session key is unknown or expired
    static constexpr int kDataInvalid = 2;  // the data does not decipher or does not read

    ProgressService(const ServerConfig& config, Store& store, AccountService& accounts);

    // "flags/get": the flag version, "\n", the whole flag list (merging keeps the larger value, so the
    // whole list is always safe whatever version the game has).
    std::string Flags(std::string_view sekey, int version);
    // "flags/add": the game's list, ciphered under the flag-data key; the flag version after the merge
    // (raised when a value grew).
    std::string AddFlags(std::string_view sekey, std::string_view data);
    // "equip/get": the owned-item list text.
    std::string Equipment(std::string_view sekey);
    // "equip/add": the game's owned-item list text, plain; "0".
    std::string AddEquipment(std::string_view sekey, std::string_view data);

private:
    const ServerConfig& config_;
    Store& store_;
    AccountService& accounts_;
};

}  // namespace server
