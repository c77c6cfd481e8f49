// The replay worker: replays run recordings on the headless game, one job at a time, and answers what each
// replay produced. No window, no sound, no network, no ads; the game's data lives in a private temporary
// folder that every job starts from empty, on a world of its own, so no job sees anything of the last.
//
// Jobs (stdin):   "replay <bytes> <track>\n" then exactly <bytes> bytes of recording text; <track> 0 or 1.
// Answers (stdout, flushed after each):
//   "ok frames=<n> end=<word> score=<n> fish=<n> content=<id>\n"
//   and, with track 1, "track <bytes>\n" then the ghost track text of the replayed run;
//   or "error <code> <reason>\n", code one of malformed, content, toolong, failed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "game/run/run_recording.h"

struct ReplayWorkerOptions {
    std::filesystem::path contentFolder;
    std::filesystem::path dataFolder;       // private; emptied before every job
    long long maxFrames = 30 * 60 * 60;     // no replay goes past this frame, whatever the recording says
    std::size_t maxBytes = 262144;          // a longer recording is refused unread
    int trackStep = 2;                      // frames between two samples of the ghost track
};

class ReplayWorker {
public:
    explicit ReplayWorker(ReplayWorkerOptions options, std::string contentVersion);

    // One job's answer, every line of it, for a recording's text.
    std::string Answer(std::string_view recordingText, bool track);
    // Reads jobs until the input ends; false when the input broke off inside a job.
    bool Serve(std::FILE* in, std::FILE* out);

    struct Replayed {
        RunRecording recording;  // the replayed run's own recording (frames, end, score, fish)
        std::string track;       // the ghost track, when asked for
    };
    // The replay of one recording; the error line's code and reason when there is none.
    std::optional<Replayed> Replay(const RunRecording& recording, bool track, std::string& code, std::string& reason);

private:
    bool FreshDataFolder(std::string& reason);

    ReplayWorkerOptions options_;
    std::string contentVersion_;
};
