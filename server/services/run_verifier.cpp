/*
 * Decides whether a claimed run counts, in two stages. The recording's size and header are first
 * held against the caps and the claim, which costs little; only a recording that passes is handed
 * to the replay farm, and the answer is then compared with the header. The first failing test
 * fixes the verdict, so the order of the tests decides which one a run with several faults
 * receives.
 */
#include "server/services/run_verifier.h"

#include <algorithm>

#include "server/replay/replay_farm.h"

namespace server {
namespace {

RunCheck Refuse(RunCheck check, Verdict verdict, std::string reason) {
    check.verdict = verdict;
    check.reason = std::move(reason);
    return check;
}

// `want` is the recording's number in both stages, so a log reads "score sent 900 (recording 870)"
// or "replay score 870 (recording 900)".
std::string Pair(std::string_view what, std::int64_t got, std::int64_t want) {
    return std::string(what) + " " + std::to_string(got) + " (recording " + std::to_string(want) + ")";
}

}  // namespace

RunCheck RunVerifier::Check(std::string_view recording, const RunClaim& claim) const {
    RunCheck check;
    if (recording.size() > static_cast<std::size_t>(config_.maxBytes))
        return Refuse(std::move(check), Verdict::OverCaps, "a recording of " + std::to_string(recording.size()) + " bytes");
    check.header = ReadRecordingHeader(recording);
    // Has to precede the rest: the header's optional fields are dereferenced below without another
    // test.
    if (!check.header || !check.header->complete())
        return Refuse(std::move(check), Verdict::OverCaps, "a recording without a readable header");
    const RecordingHeader& header = *check.header;
    // Refused before any replay: nothing of a run beyond the caps is played.
    // Frames are counted from the game scene's load, as the worker's --max-frames counts them.
    if (*header.frames > config_.maxFrames || header.lastTouchFrame > config_.maxFrames)
        return Refuse(std::move(check), Verdict::OverCaps, "a run of " + std::to_string(*header.frames) + " frames");
    if (*header.score != claim.score)
        return Refuse(std::move(check), Verdict::Mismatch, Pair("score sent", claim.score, *header.score));
    if (claim.fish && *header.fish != *claim.fish)
        return Refuse(std::move(check), Verdict::Mismatch, Pair("fish sent", *claim.fish, *header.fish));
    if (!claim.seeds.empty() &&
        std::find(claim.seeds.begin(), claim.seeds.end(), static_cast<std::int64_t>(*header.seed)) == claim.seeds.end())
        return Refuse(std::move(check), Verdict::WrongSeed, "a run of another seed");
    // Placed after the cheap tests, so a server without a farm still reports a mismatch or wrong
    // seed as such.
    if (!farm_) return Refuse(std::move(check), Verdict::NotNow, "runs are not replayed by this server");

    const auto outcome = farm_->Replay(header.content, std::string(recording), claim.track);
    if (!outcome) return Refuse(std::move(check), Verdict::UnknownContent, "content " + header.content);
    if (outcome->status != ReplayOutcome::Status::Answered) return Refuse(std::move(check), Verdict::NotNow, outcome->problem);
    const ReplayAnswer& answer = outcome->answer;
    if (answer.kind == ReplayAnswer::Kind::Error) {
        // Only a content error means the version is unknown; other errors from the worker count as
        // a recording outside the limits.
        const Verdict verdict = answer.error == ReplayAnswer::Error::Content ? Verdict::UnknownContent : Verdict::OverCaps;
        return Refuse(std::move(check), verdict, "the replay refused it: " + answer.reason);
    }
    if (answer.content != header.content) return Refuse(std::move(check), Verdict::UnknownContent, "replayed on other content");
    // Comparing with the header is enough to prove the claim, because the header's score was found
    // equal to it above. Fish are compared here even when the claim named none.
    if (answer.score != *header.score) return Refuse(std::move(check), Verdict::Mismatch, Pair("replay score", answer.score, *header.score));
    if (answer.fish != *header.fish) return Refuse(std::move(check), Verdict::Mismatch, Pair("replay fish", answer.fish, *header.fish));
    if (answer.frames != *header.frames)
        return Refuse(std::move(check), Verdict::Mismatch, Pair("replay frames", answer.frames, *header.frames));
    if (answer.end != header.end) return Refuse(std::move(check), Verdict::Mismatch, "the replay ended by " + answer.end + ", not " + header.end);
    check.verdict = Verdict::Counted;
    check.track = outcome->track;
    return check;
}

}  // namespace server
