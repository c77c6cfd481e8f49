/*
 * Turns the program's arguments into a CommandLine, or into an error message at the first argument
 * it cannot take. One pass runs from left to right, an option that needs a value pulling the next
 * argument in after it. Options that exclude each other are compared after that pass, so their
 * order on the line does not matter. The runners ask FrameLimit later for the length of the run in
 * logic frames.
 */
#include "app/floebolt/command_line.h"

#include <charconv>
#include <cmath>

#include "engine/platform/deep_link.h"
#include "engine/strings/text_fields.h"

namespace {

// `out` is written only when the text parses, so a failed call leaves the old value in place. The
// type of `out` picks the kind of number accepted: 64-bit unsigned for the seed, double for
// seconds.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const std::optional<T> value = engine::ParseWhole<T>(text);
    if (value) out = *value;
    return value.has_value();
}

}  // namespace

std::optional<long long> CommandLine::FrameLimit(double step) const {
    if (frames) return frames;
    if (seconds) return static_cast<long long>(std::llround(*seconds / step));
    return std::nullopt;
}

std::string CommandLine::Usage() {
    return "usage: floebolt [--headless] [--frames N | --seconds S] [--seed N] [--data-dir PATH] [--content DIR]\n"
           "                [--input FILE | --autoplay | --replay FILE] [--record FILE]\n"
           "                [--server URL] [--config FILE] [--ads FILE] [--locale L] [--theme N] [--character N]\n"
           "                [--camera-picture FILE] [--gallery-picture FILE] ['floebolt:///?code=CODE']\n";
}

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineResult result;
    CommandLine& line = result.line;
    // The result returned here still holds the options read so far, so callers must look at
    // `error` before they use `line`.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Moves `i` past the value, so the loop does not read it again as an option. At the end of
        // the line it returns false and leaves `out` alone. `arg` stays bound to the option's own
        // element, so messages built after this call still name the option.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) return false;
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--autoplay") {
            line.autoplay = true;
        } else if (arg == "--frames") {
            long long n = 0;
            if (!value(text) || !ParseNumber(text, n) || n < 0) return fail("--frames needs a count of frames");
            line.frames = n;
        } else if (arg == "--seconds") {
            double s = 0;
            // The finite check is needed beside the sign check: NaN < 0 is false, so NaN would
            // otherwise pass and reach the rounding in FrameLimit.
            if (!value(text) || !ParseNumber(text, s) || !std::isfinite(s) || s < 0)
                return fail("--seconds needs a number of seconds");
            line.seconds = s;
        } else if (arg == "--seed") {
            if (!value(text) || !ParseNumber(text, line.seed)) return fail("--seed needs a whole number");
            // Kept apart from the seed because `--seed 1` looks the same as the default 1, while
            // --replay must refuse any seed given.
            line.seedGiven = true;
        } else if (arg == "--data-dir") {
            if (!value(line.dataDir) || line.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (arg == "--ads") {
            if (!value(line.adsFile) || line.adsFile.empty()) return fail("--ads needs a file");
        } else if (arg == "--content") {
            if (!value(line.contentDir) || line.contentDir.empty()) return fail("--content needs a folder");
        } else if (arg == "--input") {
            if (!value(line.inputFile) || line.inputFile.empty()) return fail("--input needs a file");
        } else if (arg == "--record") {
            if (!value(line.recordFile) || line.recordFile.empty()) return fail("--record needs a file");
        } else if (arg == "--replay") {
            if (!value(line.replayFile) || line.replayFile.empty()) return fail("--replay needs a file");
        } else if (arg == "--server" || arg == "--config") {
            if (!value(text) || text.empty()) return fail(arg + (arg == "--server" ? " needs an address" : " needs a file"));
            // Option and value go in as a pair and in the order given, ready for GameSettings to
            // read as a small command line of its own.
            line.settingsArguments.push_back(arg);
            line.settingsArguments.push_back(text);
        } else if (arg == "--camera-picture") {
            if (!value(line.cameraPicture) || line.cameraPicture.empty()) return fail("--camera-picture needs a picture file");
        } else if (arg == "--gallery-picture") {
            if (!value(line.galleryPicture) || line.galleryPicture.empty()) return fail("--gallery-picture needs a picture file");
        } else if (arg == "--locale") {
            if (!value(text) || text.empty()) return fail("--locale needs a locale (en, zh-Hans, zh-Hant)");
            line.locale = text;
        } else if (arg == "--theme" || arg == "--character") {
            int n = 0;
            if (!value(text) || !ParseNumber(text, n) || n < 0) return fail(arg + " needs a whole number");
            (arg == "--theme" ? line.theme : line.character) = n;
        } else if (engine::IsGameLink(arg) && line.link.empty()) {
            // Only one link is taken; a second one fails the empty check above and ends as an
            // unknown option.
            line.link = arg;
        } else {
            return fail("unknown option " + arg);
        }
    }
    // Each condition counts as 0 or 1, so `--input a --autoplay` makes 2 and is refused, while 0
    // leaves the game to live input.
    const int sources = !line.inputFile.empty() + line.autoplay + !line.replayFile.empty();
    if (sources > 1) return fail("--input, --autoplay and --replay each choose the input; give one");
    if (!line.replayFile.empty() && line.seedGiven) return fail("--replay takes the seed from the recording");
    return result;
}
