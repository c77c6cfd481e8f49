/*
 * Builds a track of samples frame by frame, reads it at any point in time, and turns it into text
 * and back. Record appends to `samples` and keeps their frames rising, which the binary search and
 * the division in At depend on. ToText writes the header, the step and one line a sample, rounded
 * to three decimals. Parse takes that form back and checks order and spacing, so At works on a
 * parsed track as on a recorded one.
 */
#include "game/run/ghost_track.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/strings/text_fields.h"

namespace {

// Indexed by the numeric value of RunnerState in both directions, so the order here must stay that
// of the enum.
constexpr std::array<std::string_view, 7> kStateNames = {"run", "jump", "highjump", "dash", "roll", "die", "fall"};

// A decimal number as written by ToText or by hand: digits with an optional sign and fraction, nothing else
// (no exponents, no "inf" or "nan", no spaces), finite and within `limit` either way.
std::optional<float> ParseDecimal(std::string_view text, float limit) {
    if (text.empty() || text.size() > 24) return std::nullopt;
    // Without this filter from_chars would take "inf" and "nan" even in the fixed format.
    // Misplaced signs and dots pass here and are caught below: for "1.2.3" the conversion stops at
    // the second dot, so `at` is not `end`.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) return std::nullopt;
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (error != std::errc() || at != end || !std::isfinite(value) || std::fabs(value) > limit) return std::nullopt;
    return value;
}

void AppendDecimal(std::string& text, float value) {
    char buffer[40];
    const int length = std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
    // "-0.000" reads back as 0: write it so, one form per value.
    if (std::string_view(buffer, static_cast<std::size_t>(length)) == "-0.000")
        text += "0.000";
    else
        text.append(buffer, static_cast<std::size_t>(length));
}

}  // namespace

// A value outside the table is named "run", so the text gets a state name that StateFromName
// knows.
std::string_view GhostTrack::StateName(RunnerState state) {
    const auto index = static_cast<std::size_t>(state);
    return index < kStateNames.size() ? kStateNames[index] : kStateNames[0];
}

std::optional<RunnerState> GhostTrack::StateFromName(std::string_view name) {
    for (std::size_t i = 0; i < kStateNames.size(); ++i)
        if (kStateNames[i] == name) return static_cast<RunnerState>(i);
    return std::nullopt;
}

// With step 2, frames 0, 1, 2, 3 leave 0, 2, 3: 1 is appended, then replaced by 2 because it is
// off the step, and 3 is appended after 2. Lines stay within a step of each other when no frame is
// left out between calls. `step` is a divisor here and must not be 0.
void GhostTrack::Record(const GhostSample& sample) {
    // A repeated or earlier frame is dropped: At divides by the difference of neighbouring frames,
    // which must not be 0.
    if (!samples.empty() && sample.frame <= samples.back().frame) return;
    // A last line off the step is only the end so far: the newer sample takes its place.
    if (!samples.empty() && (samples.back().frame - samples.front().frame) % step != 0)
        samples.back() = sample;
    else
        samples.push_back(sample);
}

GhostSample GhostTrack::At(double frame) const {
    if (samples.empty()) return {};
    if (frame <= static_cast<double>(samples.front().frame)) return samples.front();
    if (frame >= static_cast<double>(samples.back().frame)) return samples.back();
    // A frame strictly between the ends has a sample on each side, so `after` is neither begin nor
    // end. A frame equal to a sample's makes that sample `from`, with t 0.
    const auto after = std::upper_bound(samples.begin(), samples.end(), frame, [](double f, const GhostSample& s) {
        return f < static_cast<double>(s.frame);
    });
    const GhostSample& to = *after;
    const GhostSample& from = *(after - 1);
    const double t = (frame - static_cast<double>(from.frame)) / static_cast<double>(to.frame - from.frame);
    // Copying `from` keeps its state, which is not blended. Between frame 0 at distance 0.000 and
    // frame 2 at 0.167, At(1.5) has t 0.75 and gives distance 0.125 and frame 1.
    GhostSample result = from;
    result.frame = static_cast<long long>(frame);
    result.distance = static_cast<float>(from.distance + (to.distance - from.distance) * t);
    result.height = static_cast<float>(from.height + (to.height - from.height) * t);
    return result;
}

std::string GhostTrack::ToText() const {
    std::string text(kHeader);
    text += "\nstep " + std::to_string(step) + "\n";
    text.reserve(text.size() + samples.size() * 28);
    for (const GhostSample& sample : samples) {
        text += std::to_string(sample.frame);
        text += ' ';
        AppendDecimal(text, sample.distance);
        text += ' ';
        AppendDecimal(text, sample.height);
        text += ' ';
        text += StateName(sample.state);
        text += '\n';
    }
    return text;
}

GhostTrack::ParseResult GhostTrack::Parse(std::string_view text) {
    ParseResult result;
    GhostTrack track;
    bool headerRead = false, stepRead = false;
    int line = 0;
    const auto fail = [&](const std::string& message) {
        result.error = "line " + std::to_string(line) + ": " + message;
        return result;
    };
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view row = text.substr(at, end - at);
        at = end + 1;
        ++line;
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        if (!headerRead) {
            if (row != kHeader) return fail("a ghost track starts with \"" + std::string(kHeader) + "\"");
            headerRead = true;
            continue;
        }
        // Comments and blank lines are skipped only from here on: the header has to be the very
        // first line.
        if (row.empty() || row.front() == '#') continue;
        if (!stepRead) {
            constexpr std::string_view kStep = "step ";
            const auto value = row.starts_with(kStep) ? engine::ParseWhole<int>(row.substr(kStep.size())) : std::nullopt;
            if (!value || *value < 1 || *value > kLongestStep)
                return fail("the second line is \"step N\" with N from 1 to " + std::to_string(kLongestStep));
            track.step = *value;
            stepRead = true;
            continue;
        }
        const std::vector<std::string_view> fields = engine::Split(row, ' ');
        if (fields.size() != 4) return fail("a line is \"frame distance height state\"");
        GhostSample sample;
        const auto frame = engine::ParseWhole<long long>(fields[0]);
        if (!frame || *frame < 0 || *frame > kLongestFrames)
            return fail("the frame is not a whole number from 0 to " + std::to_string(kLongestFrames));
        sample.frame = *frame;
        if (!track.samples.empty()) {
            const long long previous = track.samples.back().frame;
            if (sample.frame <= previous) return fail("the frames do not rise");
            // A shorter gap passes, as the end line needs it: 1801 may follow 1800 on a step of 2.
            if (sample.frame - previous > track.step) return fail("more than one step since the line before");
        }
        const auto distance = ParseDecimal(fields[1], kFarthest);
        if (!distance) return fail("the distance is not a number");
        const auto height = ParseDecimal(fields[2], kHighest);
        if (!height) return fail("the height is not a number");
        const auto state = StateFromName(fields[3]);
        if (!state) return fail("unknown state \"" + std::string(fields[3].substr(0, 20)) + "\"");
        sample.distance = *distance;
        sample.height = *height;
        sample.state = *state;
        track.samples.push_back(sample);
    }
    const auto incomplete = [&](const char* message) {
        result.error = message;
        return result;
    };
    if (!headerRead) return incomplete("the text is empty");
    if (!stepRead) return incomplete("the track has no \"step N\" line");
    if (track.samples.empty()) return incomplete("the track has no samples");
    // Set only here, so a result with an error has no track.
    result.track = std::move(track);
    return result;
}
