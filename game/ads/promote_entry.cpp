/*
 * Turns table rows into promotion entries and refuses a row whole if any part is bad. Both Parse
 * functions split on commas, check the exact number of fields and leave the five shared ones to
 * ParseCommon; PromoteData then adds its duration. A parsed entry starts with isReady false, so
 * IsEligible rejects it until its picture is marked as present.
 */
#include "game/ads/promote_entry.h"

#include <cmath>
#include <cstdlib>

#include "engine/strings/text_fields.h"

namespace TarnCore::Promote {

// Returns a view into the caller's text, so that text must outlive the result. A field of blanks
// only becomes empty.
std::string_view TrimField(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Rows are split on commas before this runs, so a comma inside a field has to be written as the
// mark: "Hi<CM> you" gives "Hi, you". Text already copied is not searched again.
std::string TableText(std::string_view field) {
    static constexpr std::string_view kComma = "<CM>";
    field = TrimField(field);
    std::string text;
    text.reserve(field.size());
    for (std::size_t at = field.find(kComma); at != std::string_view::npos; at = field.find(kComma)) {
        text.append(field.substr(0, at)).push_back(',');
        field.remove_prefix(at + kComma.size());
    }
    text.append(field);
    return text;
}

namespace {


bool IsWebLink(std::string_view link) { return link.starts_with("http://") || link.starts_with("https://"); }

// The common five fields; the pieces beyond them are left to the caller.
bool ParseCommon(const std::vector<std::string_view>& fields, CustomInterstitial& out) {
    // Guards the fixed indexes below. The exact count is the caller's check, since the two tables
    // differ in length.
    if (fields.size() < 5) return false;
    for (std::string_view field : fields)
        if (field.size() > CustomInterstitial::kLongestField) return false;
    const auto from = engine::ParseWhole<std::int64_t>(TrimField(fields[0]));
    const auto to = engine::ParseWhole<std::int64_t>(TrimField(fields[1]));
    if (!from || !to) return false;
    // The order of the two times is not checked: a row with from at or after to parses but is
    // never eligible. On a later refusal the entry stays half filled, and the callers discard it.
    out.from = *from;
    out.to = *to;
    out.imageUrl = TableText(fields[2]);
    out.link_ios = TableText(fields[3]);
    out.link_android = TableText(fields[4]);
    // An address ending in "/pics/a.png" gives "a.png". One ending in a slash gives an empty name,
    // which the last check refuses.
    const auto slash = out.imageUrl.rfind('/');
    out.imageFile = slash == std::string::npos ? out.imageUrl : out.imageUrl.substr(slash + 1);
    // A full address must be a web address; a bare name must not hide a path.
    if (out.imageUrl.starts_with("http") ? !IsWebLink(out.imageUrl) : slash != std::string::npos) return false;
    return CustomInterstitial::IsSafeFileName(out.imageFile);
}

}  // namespace

bool CustomInterstitial::IsSafeFileName(std::string_view name) { return engine::IsPlainFileName(name, kLongestFileName); }

bool CustomInterstitial::IsEligible(std::int64_t now, bool isAndroid) const {
    // Both ends are excluded: with from 100 and to 200, the entry runs from 101 to 199. The link
    // is checked here and not at parsing, so an entry may serve one platform only.
    return isReady && from < now && now < to && IsWebLink(Link(isAndroid));
}

std::optional<CustomInterstitial> CustomInterstitial::Parse(std::string_view line) {
    const auto fields = engine::Split(line, ',');
    CustomInterstitial entry;
    if (fields.size() != 5 || !ParseCommon(fields, entry)) return std::nullopt;
    return entry;
}

std::optional<PromoteData> PromoteData::Parse(std::string_view line) {
    const auto fields = engine::Split(line, ',');
    PromoteData entry;
    if (fields.size() != 6 || !ParseCommon(fields, entry)) return std::nullopt;
    // Copied into a string because strtof needs a terminating zero, which a view into the row does
    // not have.
    const std::string duration(TrimField(fields[5]));
    char* end = nullptr;
    // The end pointer must reach the end of the text, so "5s" is refused. The finite check is
    // needed for "nan", which would slip through both range comparisons; exactly 3600 is still
    // accepted.
    const float seconds = std::strtof(duration.c_str(), &end);
    if (duration.empty() || end != duration.c_str() + duration.size() || !std::isfinite(seconds) || seconds <= 0 ||
        seconds > kLongestDuration)
        return std::nullopt;
    entry.duration = seconds;
    return entry;
}

}  // namespace TarnCore::Promote
