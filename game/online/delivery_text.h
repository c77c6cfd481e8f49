// The delivery text of remote tables (the version check's reply and the third block of the title refresh):
// line 0 the new data version, then one line per table: its name, ";", its ciphered file content.
// Other lines are ignored; a text beginning with "-" is an error reply.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DeliveredTable {
    std::string name;
    std::string content;
};

struct DeliveryText {
    int version = 0;
    std::vector<DeliveredTable> tables;  // in delivery order; names not checked (see IsSafeTableName)
    bool reloadsGeneral = false;         // a table line begins with "General"

    // None for an error reply and for a first line that is not a whole decimal number.
    static std::optional<DeliveryText> Parse(std::string_view text);
    // The text Parse reads back: the version, then "name;content" per table, joined by "\n".
    static std::string Build(int version, const std::vector<DeliveredTable>& tables);

    // A name that names one file in the cache folder: not empty, no path separator, no "..", no control
    // character.
    static bool IsSafeTableName(std::string_view name);
};
