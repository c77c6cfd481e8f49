/*
 * Answers replay jobs from one stream on another, strictly in turn. Serve reads a job line and its
 * bytes, Answer parses them, and Replay plays the recording on a new HeadlessGame; a refusal
 * travels back as a code and a reason that become an error line. A refused job does not stop the
 * loop, but input that ends inside a job's bytes does. The data folder and the static run values
 * outlive a single game, so Replay resets both before it creates the next one.
 */
#include "app/replay/replay_worker.h"

#include <algorithm>
#include <vector>

#include "app/floebolt/headless_game.h"
#include "engine/core/world.h"
#include "engine/strings/text_fields.h"
#include "game/run/game_flow_manager.h"
#include "game/run/ghost_track.h"
#include "game/run/runner_manager.h"

namespace {

// Ample for a valid job: "replay 262144 1" has 15 characters, and even a 20-digit length makes
// only 29.
constexpr std::size_t kLongestJobLine = 64;

// The protocol is line based, so a line break inside a reason would be taken for the start of
// another answer.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

std::string ErrorLine(const std::string& code, const std::string& reason) { return "error " + code + " " + OneLine(reason) + "\n"; }

// The values the run keeps for the application's life start as at a launch, so no job inherits any.
void ResetSharedRunValues() {
    GameFlowManager::speed = 0;
    GameFlowManager::isFirstInit = true;
    GameFlowManager::isShowFPS = true;
    RunnerManager::canDie = true;
}

}  // namespace

ReplayWorker::ReplayWorker(ReplayWorkerOptions options, std::string contentVersion)
    : options_(std::move(options)), contentVersion_(std::move(contentVersion)) {}

// The result is judged by whether the folder exists at the end, not by the error code the three
// calls share. The permissions are replaced, which leaves access to the owner alone.
bool ReplayWorker::FreshDataFolder(std::string& reason) {
    std::error_code error;
    std::filesystem::remove_all(options_.dataFolder, error);
    std::filesystem::create_directories(options_.dataFolder, error);
    std::filesystem::permissions(options_.dataFolder, std::filesystem::perms::owner_all, error);
    if (!std::filesystem::is_directory(options_.dataFolder)) {
        reason = "the private data folder " + options_.dataFolder.string() + " cannot be made";
        return false;
    }
    return true;
}

// On failure `code` and `reason` are both set and nothing is returned. The cheap checks of content
// and length come first, before any folder or game is made.
std::optional<ReplayWorker::Replayed> ReplayWorker::Replay(const RunRecording& recording, bool track, std::string& code,
                                                          std::string& reason) {
    // A recording that names no content is accepted and replayed on the content at hand.
    if (!recording.content.empty() && recording.content != contentVersion_) {
        code = "content";
        reason = "the recording was played on content " + recording.content + ", this program replays " + contentVersion_;
        return std::nullopt;
    }
    const long long cap = options_.maxFrames;
    // The cap itself is allowed: with the default of 108000, a recording of 108000 frames passes
    // and one of 108001 is refused. The last touch and the start are checked too, since a
    // recording may lack its length.
    if ((recording.frames && *recording.frames > cap) || recording.lastTouchFrame() > cap || recording.startFrame() > cap) {
        code = "toolong";
        reason = "the recording goes past " + std::to_string(cap) + " frames";
        return std::nullopt;
    }
    // Set once here for every failure below; those returns fill in only the reason.
    code = "failed";
    if (!FreshDataFolder(reason)) return std::nullopt;
    ResetSharedRunValues();

    HeadlessOptions o;
    o.Replay(recording);
    o.dataFolder = options_.dataFolder.string();
    o.contentFolder = options_.contentFolder.string();
    o.network = false;
    // The replay stops where the recording says the run ended (a run still going there did not end as it
    // says) and never past the cap.
    const long long limit = std::min(recording.frames.value_or(cap), cap);
    o.frameLimit = limit;

    HeadlessGame game(o);
    if (auto error = game.Open()) {
        reason = *error;
        return std::nullopt;
    }
    engine::World& world = game.world();
    GhostTrack ghost;
    // Clamping keeps the step at 1 or more and within what a ghost track permits, whatever the
    // options hold.
    ghost.step = std::clamp(options_.trackStep, 1, GhostTrack::kLongestStep);
    long long runStart = -1;
    // The loop relies on Step advancing the world's frame count; otherwise only the breaks below
    // could end it.
    while (world.time().frameCount < limit) {
        game.Step();
        GameFlowManager* flow = GameFlowManager::Peek() ? &GameFlowManager::Instance() : nullptr;
        if (!flow) break;
        const RunRecorder& recorder = flow->recorder();
        if (track && recorder.began() && RunnerManager::Peek()) {
            // Taken once, on the first sampled frame after the recorder began, when the run's
            // recording has a start to read.
            if (runStart < 0) runStart = *game.RunRecordingOf()->start;
            // Track frames count from the run's start, not from the scene's load: with a start at
            // 60, scene frame 75 is recorded as 15.
            const long long frame = recorder.SceneFrameOf(world) - runStart;
            const RunnerManager& hero = RunnerManager::Instance();
            ghost.Record({frame, hero.GetPosForStat(), hero.runnerRoot ? hero.runnerRoot->localPosition().y : 0.0f,
                          hero.runState});
        }
        // Tested after the sample is offered, so the frame on which the run ends can still enter
        // the track.
        if (recorder.ended()) break;
    }
    std::optional<RunRecording> replayed = game.RunRecordingOf();
    if (!replayed) {
        reason = "the run never began (its start is at frame " + std::to_string(recording.startFrame()) + ")";
        return std::nullopt;
    }
    Replayed result;
    result.recording = std::move(*replayed);
    if (track) result.track = ghost.ToText();
    return result;
}

// Every outcome, good or bad, becomes a complete answer that ends in a newline or in the counted
// track bytes, so Serve can send it as it is.
std::string ReplayWorker::Answer(std::string_view text, bool track) {
    const RunRecording::ParseResult parsed = RunRecording::Parse(text);
    if (!parsed.recording) return ErrorLine("malformed", parsed.error);
    std::string code, reason;
    const std::optional<Replayed> replayed = Replay(*parsed.recording, track, code, reason);
    if (!replayed) return ErrorLine(code, reason);
    const RunRecording& r = replayed->recording;
    // Numbers the replay lacks are written as 0, which keeps every field present for the reader.
    std::string answer = "ok frames=" + std::to_string(r.frames.value_or(0)) + " end=" + r.end +
                         " score=" + std::to_string(r.score.value_or(0)) + " fish=" + std::to_string(r.fish.value_or(0)) +
                         " content=" + contentVersion_ + "\n";
    // The size counts only the track text after this header line, so the reader knows exactly
    // where the next answer begins.
    if (track) answer += "track " + std::to_string(replayed->track.size()) + "\n" + replayed->track;
    return answer;
}

namespace {

// One line of at most `longest` characters (without its newline); false at the end of the input. A longer
// line is read to its end and comes back empty, so it is refused as malformed.
bool ReadLine(std::FILE* in, std::string& line, std::size_t longest) {
    line.clear();
    bool tooLong = false;
    // `c` is an int so that EOF stays distinct from a byte of value 255.
    for (int c; (c = std::fgetc(in)) != EOF;) {
        if (c == '\n') {
            // This text splits into four fields, not three, so Serve answers it as malformed even
            // if the part that fitted looked like a job.
            if (tooLong) line = "(a line too long)";
            return true;
        }
        if (line.size() < longest) line += static_cast<char>(c);
        else tooLong = true;
    }
    return false;  // the input ended; a job line without its newline has no bytes after it
}

// Reads and drops bytes in pieces, for example 10000 as 4096, 4096 and 1808; false when the input
// ends first.
bool Skip(std::FILE* in, std::size_t bytes) {
    char buffer[4096];
    while (bytes > 0) {
        const std::size_t got = std::fread(buffer, 1, std::min(bytes, sizeof buffer), in);
        if (got == 0) return false;
        bytes -= got;
    }
    return true;
}

}  // namespace

bool ReplayWorker::Serve(std::FILE* in, std::FILE* out) {
    std::string line, text;
    const auto send = [out](const std::string& answer) {
        std::fwrite(answer.data(), 1, answer.size(), out);
        std::fflush(out);
    };
    while (ReadLine(in, line, kLongestJobLine)) {
        // Accepts job lines that end in a carriage return and a newline.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string_view> fields = engine::Split(line, ' ');
        // The field count is tested before fields[1] is touched, as a shorter line has no such
        // element.
        const std::optional<std::size_t> bytes =
            fields.size() == 3 ? engine::ParseWhole<std::size_t>(fields[1]) : std::nullopt;
        if (fields.size() != 3 || fields[0] != "replay" || !bytes || (fields[2] != "0" && fields[2] != "1")) {
            // Without a length nothing after it can be trusted to be a job's bytes: each line is taken anew.
            send(ErrorLine("malformed", "a job is \"replay <bytes> <track>\", not \"" + line.substr(0, 40) + "\""));
            continue;
        }
        // Checked before the buffer is resized, so an oversized length never causes an allocation.
        // The bytes are still consumed, or they would be read as job lines.
        if (*bytes > options_.maxBytes) {
            if (!Skip(in, *bytes)) return false;
            send(ErrorLine("toolong", "the recording is " + std::to_string(*bytes) + " bytes, more than " +
                                          std::to_string(options_.maxBytes)));
            continue;
        }
        text.resize(*bytes);
        // A short read means the input ended within the recording: no answer is sent and the loop
        // ends as broken off. A length of 0 skips the read and passes an empty text on to the
        // parser.
        if (*bytes > 0 && std::fread(text.data(), 1, *bytes, in) != *bytes) return false;
        send(Answer(text, fields[2] == "1"));
    }
    return true;
}
