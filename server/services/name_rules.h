// What a player name may be, and the forms names are compared in. A name is kept in Unicode NFKC form (so
// full-width letters, no-break spaces and other compatibility forms become their plain letters); control,
// format (zero-width, byte-order mark, direction overrides), spaces other than " ", line and paragraph
// separators, private and unassigned characters are refused (combining marks stay: many scripts need them); names are unique, looked up and filtered in their case-folded form.
// "Tobble " followed by digits of any script (or "?") is the default-name form of new accounts and the
// game's "no account yet": no player may choose it, in any letter case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class NameRules {
public:
    static constexpr int kMaxNameLength = 16;  // characters, after normalising

    // The name as it is kept, or none when it is not a name a player may choose.
    static std::optional<std::string> Normalise(std::string_view name);
    // Free text one player writes for or about another (a friend request's comment, a nickname), as it is
    // kept: NFKC, at most `maxLength` characters, none of the characters names refuse but "," and ";" (so
    // never a line break); possibly empty. None for anything else.
    static std::optional<std::string> NormaliseText(std::string_view text, int maxLength);
    // The form names are compared and filtered in: NFKC with case folded; none for text that is not UTF-8.
    static std::optional<std::string> Key(std::string_view name);
    // The default form, for any account number and in any case.
    static bool IsDefaultForm(std::string_view normalName);
    // "Tobble " and the account number in at least seven digits.
    static std::string DefaultName(std::int64_t id);
};

}  // namespace server
