// The entries of the game's own promotions: one row of the "CustomInterstitial" table (a full-screen
// picture shown in place of a rewarded video) or of the "Promote" table (the title's rotating icon), the
// local file name its picture is kept under, and the round-robin choice of the next entry to show.
//
// Table rows: from, to, image address, iOS link, Android link[, duration]; "<CM>" in a text field stands
// for a comma.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TarnCore::Promote {

// A text field of a table row: blanks around it trimmed, each "<CM>" turned into a comma.
std::string TableText(std::string_view field);
// Blanks around a field trimmed (spaces, tabs, a carriage return).
std::string_view TrimField(std::string_view field);

struct CustomInterstitial {
    static constexpr std::size_t kLongestFileName = 100;
    static constexpr std::size_t kLongestField = 2048;

    std::int64_t from = 0;  // valid strictly between from and to (seconds since 1970, UTC)
    std::int64_t to = 0;
    std::string imageUrl;   // a full http(s) address, or a bare name in the remote file store
    std::string imageFile;  // the local name: the last path segment of the address, or the bare name
    std::string link_ios;
    std::string link_android;
    bool isReady = false;  // the picture is on disk

    // A row of the "CustomInterstitial" table; none when a time is not a whole number, a field is missing
    // or too long, or the picture's file name is not safe.
    static std::optional<CustomInterstitial> Parse(std::string_view line);

    const std::string& Link(bool isAndroid) const { return isAndroid ? link_android : link_ios; }
    // Ready, inside its window, and its platform link is a web address.
    bool IsEligible(std::int64_t now, bool isAndroid) const;

    // A name that stays one file in the picture folder: 1 to kLongestFileName letters, digits, ".", "_" or
    // "-", not beginning with ".".
    static bool IsSafeFileName(std::string_view name);
};

struct PromoteData : CustomInterstitial {
    static constexpr float kLongestDuration = 3600;

    float duration = 0;  // seconds the promotion stays the current one (more than 0)

    // A row of the "Promote" table: the fields above and a duration.
    static std::optional<PromoteData> Parse(std::string_view line);
};

// Moves `msgIndex` to the next eligible entry after it, wrapping around, so the entry shown last is looked
// at last; a `msgIndex` of -1 (nothing shown yet) begins at the first entry. False, with `msgIndex` where
// the search ended, when none is eligible or the list is empty.
template <class Entry>
bool ChooseNext(const std::vector<Entry>& entries, int& msgIndex, std::int64_t now, bool isAndroid) {
    const int count = static_cast<int>(entries.size());
    if (count == 0) return false;
    if (msgIndex < -1 || msgIndex >= count) msgIndex = -1;  // a stored index from a longer table
    int start = msgIndex;
    for (;;) {
        msgIndex = (msgIndex + 1) % count;
        if (entries[static_cast<std::size_t>(msgIndex)].IsEligible(now, isAndroid)) return true;
        if (msgIndex == start) return false;
        if (start == -1) start = 0;  // from nothing shown, the search ends when it is back at the first
    }
}

}  // namespace TarnCore::Promote
