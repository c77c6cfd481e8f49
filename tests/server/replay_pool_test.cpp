// The replay pool against a stand-in worker that misbehaves on request (tests/server/fake_replay_worker.py):
// every failure of a worker is answered, never hangs the caller, and leaves the next job a sound worker.
// Also the two readers of what crosses to the server: the worker's answer line and a recording's header.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include "server/replay/recording_header.h"
#include "server/replay/replay_answer.h"
#include "server/replay/replay_farm.h"
#include "server/replay/replay_pool.h"
#include "tests/support/temp_folder.h"

namespace {

using server::ReplayAnswer;
using server::ReplayOutcome;
using server::ReplayPool;

// These tests give text recordings to a pool of worker processes and judge it by the outcome's
// status, the answer's fields and the process ids. A "fake" line in a recording selects the
// worker's misbehaviour, and the recording's score normally comes back in the answer, so a
// different score for each job shows whose answer arrived. The two reader tests at the top need no
// process. The farm test at the end goes one level up, where the content version decides which
// workers get a run.
constexpr const char* kFake = FLOEBOLT_FAKE_REPLAY_WORKER;

// The text ends with touch lines and a line break, so a test can append further touches to it. An
// empty fakeMode adds no "fake" line and gives an ordinary job.
std::string Recording(int score, std::string_view fakeMode = "", int frames = 600) {
    std::string text = "# floebolt run recording\nseed 7\ncontent 0123456789abcdef\nframes " + std::to_string(frames) +
                       "\nend obstacle\nscore " + std::to_string(score) + "\nfish 3\n";
    if (!fakeMode.empty()) text += "fake " + std::string(fakeMode) + "\n";
    return text + "120 0 320 360 began\n121 0 320 360 ended\n";
}

// One worker makes it certain which process served a job. The timeout of 1.5 seconds bounds the
// tests with a hanging worker, and the track cap of 4096 bytes is what the "bigtrack" mode
// exceeds.
ReplayPool::Options FakeOptions(int workers = 1, int queue = 4) {
    ReplayPool::Options options;
    options.program = kFake;
    options.workers = workers;
    options.queue = queue;
    options.timeout = std::chrono::milliseconds(1500);
    options.maxTrackBytes = 4096;
    return options;
}

// Signal 0 only asks whether the process exists, and an error other than ESRCH still means that it
// does. A dead child that nobody has waited for also counts as existing, so false shows that the
// pool both ended its worker and reaped it.
bool Alive(int pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

TEST(ReplayAnswers, ReadAsTheWorkerWritesThemAndNothingElse) {
    // The defaults let a good line be written as text and true. The error value matters only for
    // lines of kind Error, as the loop compares it only there.
    struct Case {
        const char* line;
        bool reads;
        ReplayAnswer::Kind kind = ReplayAnswer::Kind::Ok;
        ReplayAnswer::Error error = ReplayAnswer::Error::Failed;
    };
    // Unknown fields are skipped, but a known one that is missing, repeated, negative or too large
    // spoils the line: the score of twenty nines does not fit in 64 bits. Content must be 16
    // lower-case hex digits, so 15 fail. An unknown error word reads as Failed, while "error"
    // without a word does not read.
    const Case cases[] = {
        {"ok frames=1800 end=obstacle score=12345 fish=12 content=3f9a0c1d2e4b5a69", true},
        {"ok content=3f9a0c1d2e4b5a69 fish=0 score=0 end=hole frames=0", true},  // any order
        {"ok frames=1 end=time score=2 fish=3 content=3f9a0c1d2e4b5a69 newer=field", true},  // a newer worker
        {"ok frames=1 end=time score=2 fish=3 content=3f9a0c1d2e4b5a69\r", true},
        {"ok frames=1 end=time score=2 fish=3", false},                                        // content missing
        {"ok frames=1 frames=2 end=time score=2 fish=3 content=3f9a0c1d2e4b5a69", false},    // twice
        {"ok frames=-1 end=time score=2 fish=3 content=3f9a0c1d2e4b5a69", false},
        {"ok frames=1 end=time score=99999999999999999999 fish=3 content=3f9a0c1d2e4b5a69", false},
        {"ok frames=1 end=Time score=2 fish=3 content=3f9a0c1d2e4b5a69", false},
        {"ok frames=1 end=time score=2 fish=3 content=3F9A0C1D2E4B5A69", false},
        {"ok frames=1  end=time score=2 fish=3 content=3f9a0c1d2e4b5a69", false},
        {"ok frames=1 end=time score=2 fish=3 content=3f9a0c1d2e4b5a6", false},
        {"error malformed line 3 does not read", true, ReplayAnswer::Kind::Error, ReplayAnswer::Error::Malformed},
        {"error content 0000000000000000", true, ReplayAnswer::Kind::Error, ReplayAnswer::Error::Content},
        {"error toolong 200000 frames", true, ReplayAnswer::Kind::Error, ReplayAnswer::Error::TooLong},
        {"error failed", true, ReplayAnswer::Kind::Error, ReplayAnswer::Error::Failed},
        {"error surprise something new", true, ReplayAnswer::Kind::Error, ReplayAnswer::Error::Failed},
        {"error", false},
        {"", false},
        {"OK frames=1 end=time score=2 fish=3 content=3f9a0c1d2e4b5a69", false},
        {"track 12", false},
    };
    for (const Case& c : cases) {
        const auto answer = server::ReadReplayAnswer(c.line);
        // This has to be an ASSERT: if a line did not read as expected, the comparisons that
        // follow would be about the wrong thing.
        ASSERT_EQ(answer.has_value(), c.reads) << c.line;
        if (!answer) continue;
        EXPECT_EQ(answer->kind, c.kind) << c.line;
        if (c.kind == ReplayAnswer::Kind::Error) {
            EXPECT_EQ(answer->error, c.error) << c.line;
        }
    }
    const auto ok = server::ReadReplayAnswer("ok frames=1800 end=obstacle score=12345 fish=12 content=3f9a0c1d2e4b5a69");
    EXPECT_EQ(ok->frames, 1800);
    EXPECT_EQ(ok->end, "obstacle");
    EXPECT_EQ(ok->score, 12345);
    EXPECT_EQ(ok->fish, 12);
    // A reason reaches the log as printable text, cut short.
    const auto odd = server::ReadReplayAnswer("error failed \x1b[31m" + std::string(500, 'x'));
    // The escape byte is replaced by a question mark, so a worker cannot send terminal control
    // sequences into the log. The reason would be 505 characters long, 5 for the "?[31m" and 500
    // for the x's, before it is cut.
    EXPECT_EQ(odd->reason.substr(0, 4), "?[31");
    EXPECT_EQ(odd->reason.size(), ReplayAnswer::kMaxReason);
    EXPECT_EQ(server::ReadTrackLine("track 512"), 512u);
    EXPECT_FALSE(server::ReadTrackLine("track -1"));
    EXPECT_FALSE(server::ReadTrackLine("track"));
}

TEST(RecordingHeaders, TheChecksReadWhatTheRecordingClaimsAndHowFarItsTouchesReach) {
    // The extra touch at frame 5000 lies far beyond the 600 frames claimed. The reader reports
    // both numbers without refusing the recording, which leaves the comparison to its caller.
    const auto full = server::ReadRecordingHeader(Recording(900) + "5000 0 1 1 began\n");
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->complete());
    EXPECT_EQ(*full->seed, 7u);
    EXPECT_EQ(full->content, "0123456789abcdef");
    // The recording has no line about its start, so this is the value a reader gets when none is
    // given.
    EXPECT_EQ(full->start, server::RecordingHeader::kHeadlessStart);
    EXPECT_EQ(*full->frames, 600);
    EXPECT_EQ(*full->score, 900);
    EXPECT_EQ(full->lastTouchFrame, 5000);

    // An older recording reads but cannot be checked; broken ones do not read at all.
    const auto old = server::ReadRecordingHeader("# floebolt run recording\nseed 7\nframes 10\nend time\n");
    ASSERT_TRUE(old);
    // Content and score are missing here, so there is nothing to hold a replay against.
    EXPECT_FALSE(old->complete());
    for (const std::string& bad : {
             std::string(""),
             std::string("seed 7\nframes 10\n"),                            // no title line
             std::string("# floebolt run recording\nseed x\n"),
             std::string("# floebolt run recording\nseed 7\nseed 8\n"),     // a claim made twice
             std::string("# floebolt run recording\nscore -5\n"),
             std::string("# floebolt run recording\nframes 99999999999999999999999\n"),
             std::string("# floebolt run recording\ncontent 0123\n"),
             std::string("# floebolt run recording\nend Obstacle\n"),
             std::string("# floebolt run recording\n12x 0 1 1 began\n"),
         })
        EXPECT_FALSE(server::ReadRecordingHeader(bad)) << bad;
}

TEST(ReplayPool, AnswersEachJobOnOneKeptWorkerWithItsTrack) {
    ReplayPool pool(FakeOptions());
    const ReplayOutcome first = pool.Replay(Recording(900), true);
    ASSERT_EQ(first.status, ReplayOutcome::Status::Answered) << first.problem;
    EXPECT_EQ(first.answer.score, 900);
    EXPECT_EQ(first.answer.frames, 600);
    EXPECT_EQ(first.answer.end, "obstacle");
    EXPECT_NE(first.track.find("# floebolt ghost track"), std::string::npos);
    const auto workers = pool.WorkerIds();
    const ReplayOutcome second = pool.Replay(Recording(1200), false);
    EXPECT_EQ(second.answer.score, 1200);
    // The second job asked for no track, and nothing of the first job's track may show up in its
    // outcome.
    EXPECT_TRUE(second.track.empty());
    EXPECT_EQ(pool.WorkerIds(), workers);  // the same process did both
    // A track over the cap is left out, and the worker stays in step with its jobs.
    const ReplayOutcome big = pool.Replay(Recording(1300, "bigtrack"), true);
    ASSERT_EQ(big.status, ReplayOutcome::Status::Answered) << big.problem;
    EXPECT_TRUE(big.trackTooLarge);
    EXPECT_TRUE(big.track.empty());
    // If the oversized track's bytes had been left unread in the pipe, they would be taken for
    // this job's answer.
    EXPECT_EQ(pool.Replay(Recording(1400), false).answer.score, 1400);
    EXPECT_EQ(pool.WorkerIds(), workers);
}

TEST(ReplayPool, AWorkerThatHangsDiesOrTalksNonsenseIsReplacedAndItsJobAnswered) {
    ReplayPool pool(FakeOptions());
    for (const char* mode : {"hang", "die", "garbage"}) {
        // A good job comes first in each round, so that a worker is running and its id can be
        // noted before it is made to fail.
        ASSERT_EQ(pool.Replay(Recording(900), false).status, ReplayOutcome::Status::Answered);
        const auto before = pool.WorkerIds();
        const ReplayOutcome bad = pool.Replay(Recording(900, mode), false);
        EXPECT_EQ(bad.status, ReplayOutcome::Status::Failed) << mode;
        EXPECT_FALSE(bad.problem.empty()) << mode;
        ASSERT_EQ(before.size(), 1u);
        EXPECT_FALSE(Alive(before[0])) << mode << ": the worker was not ended";
        // The score depends on the mode's first letter: "hang" gives 1000 + 104 = 1104, "die" 1100
        // and "garbage" 1103. An answer left over from another job would therefore not match.
        const ReplayOutcome next = pool.Replay(Recording(1000 + static_cast<int>(mode[0])), false);
        ASSERT_EQ(next.status, ReplayOutcome::Status::Answered) << mode << ": " << next.problem;
        EXPECT_EQ(next.answer.score, 1000 + mode[0]) << mode;
    }
}

TEST(ReplayPool, AnAnswerOutOfStepWithItsJobIsNeverTakenForTheNextJobs) {
    ReplayPool pool(FakeOptions());
    EXPECT_EQ(pool.Replay(Recording(900, "twice"), false).answer.score, 900);
    // The stray second answer (score 900) must not answer this job.
    EXPECT_EQ(pool.Replay(Recording(1500), false).answer.score, 1500);
    // A third job is needed to see a lasting shift: a pool that stayed one answer behind would
    // return 1500 here.
    EXPECT_EQ(pool.Replay(Recording(1600), false).answer.score, 1600);
}

TEST(ReplayPool, AWorkerKilledBetweenJobsIsStartedAgain) {
    ReplayPool pool(FakeOptions());
    ASSERT_EQ(pool.Replay(Recording(900), false).status, ReplayOutcome::Status::Answered);
    const int pid = pool.WorkerIds().at(0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    // Dead before the job came: the job goes to a new worker.
    siginfo_t info{};
    // This waits until the process is really dead, so the next job cannot reach one that is still
    // dying. WNOWAIT leaves the exit status in place for the pool, which has to reap its own
    // child.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
    const ReplayOutcome after = pool.Replay(Recording(902), false);
    ASSERT_EQ(after.status, ReplayOutcome::Status::Answered) << after.problem;
    EXPECT_EQ(after.answer.score, 902);
    EXPECT_NE(pool.WorkerIds().at(0), pid);
}

TEST(ReplayPool, AFullQueueAnswersBusyAtOnceAndShutdownEndsTheWorkers) {
    // With no queue places, a job that finds the single worker taken has nowhere to wait. The pool
    // is held by pointer so that it can be destroyed in the middle of a job.
    auto pool = std::make_unique<ReplayPool>(FakeOptions(1, 0));
    ReplayOutcome hung;
    // This thread writes the outcome, so the test reads it only after the join. The loop below
    // waits for a worker to appear before the second job is sent.
    std::thread first([&] { hung = pool->Replay(Recording(900, "hang"), false); });
    while (pool->WorkerIds().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const ReplayOutcome refused = pool->Replay(Recording(900), false);
    EXPECT_EQ(refused.status, ReplayOutcome::Status::Busy);
    const int pid = pool->WorkerIds().at(0);
    pool.reset();  // the hung job ends with the pool
    first.join();
    // Only a successful answer is ruled out, as the test does not depend on which other status an
    // interrupted job gets.
    EXPECT_NE(hung.status, ReplayOutcome::Status::Answered);
    EXPECT_FALSE(Alive(pid));
}

TEST(ReplayPool, WorkersStartWithNothingOfTheServerOpenAndDefaultSignals) {
    // The server ignores SIGPIPE and blocks its stop signals in every thread; a descriptor without
    // close-on-exec is open (as a library might leave one).
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    sigset_t stop, before;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    // A blocked signal mask and an ignored signal both survive fork and exec, so a worker would
    // inherit them unless the pool resets them. That is why they are set before the pool is made.
    pthread_sigmask(SIG_BLOCK, &stop, &before);
    const auto oldPipe = ::signal(SIGPIPE, SIG_IGN);
    ReplayOutcome outcome;
    {
        // The scope ends the pool while these settings still apply. They are undone before the
        // first ASSERT after it, so a failure cannot leave them in force for later tests.
        ReplayPool pool(FakeOptions());
        outcome = pool.Replay(Recording(900, "fds"), false);
    }
    ::signal(SIGPIPE, oldPipe);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::close(leaked);
    ASSERT_EQ(outcome.status, ReplayOutcome::Status::Answered) << outcome.problem;
    // In the "fds" mode the answer does not echo the score of 900: score and fish carry the
    // worker's findings, and zero means nothing was inherited.
    EXPECT_EQ(outcome.answer.score, 0) << "descriptors beyond 0-2 open in the worker";
    EXPECT_EQ(outcome.answer.fish, 0) << "the worker started with signals blocked";
}

TEST(ReplayPool, AProgramThatCannotStartAnswersFailedForEveryJob) {
    ReplayPool::Options options = FakeOptions();
    options.program = "/nonexistent/floebolt-replay";
    ReplayPool pool(options);
    // The second job shows that a failed start does not use up the worker's place: it must fail
    // with the same reason, not wait or be answered Busy.
    for (int i = 0; i < 2; ++i) {
        const ReplayOutcome outcome = pool.Replay(Recording(900), false);
        EXPECT_EQ(outcome.status, ReplayOutcome::Status::Failed);
        EXPECT_NE(outcome.problem.find("cannot start"), std::string::npos) << outcome.problem;
    }
}

TEST(ReplayFarm, RunsReplayOnTheWorkersOfTheirContentVersionOnly) {
    test_support::TempFolder folder("floebolt-replay-farm");
    std::filesystem::create_directories(folder / "a");
    std::filesystem::create_directories(folder / "b");
    // Each folder states its content version in a file. The second one matches the content line
    // that Recording writes.
    std::ofstream(folder / "a" / "version") << "00000000000000aa\n";
    std::ofstream(folder / "b" / "version") << "0123456789abcdef\n";
    server::ReplayConfig config;
    config.program = kFake;
    config.content = {folder / "a", folder / "b"};
    config.workers = 1;
    server::ReplayFarm farm(config);
    // The versions come back in the order in which the config lists the folders.
    EXPECT_EQ(farm.Versions(), (std::vector<std::string>{"00000000000000aa", "0123456789abcdef"}));
    const auto known = farm.Replay("0123456789abcdef", Recording(900), false);
    ASSERT_TRUE(known);
    EXPECT_EQ(known->answer.score, 900);
    // An empty result means that no folder has this version, which is different from a replay that
    // was tried and failed.
    EXPECT_FALSE(farm.Replay("ffffffffffffffff", Recording(900), false));

    // A program that cannot tell a folder's version: runs are "not now", not "never".
    server::ReplayConfig missing = config;
    missing.program = "/nonexistent/floebolt-replay";
    server::ReplayFarm none(missing);
    const auto outcome = none.Replay("0123456789abcdef", Recording(900), false);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->status, ReplayOutcome::Status::Failed);
}

}  // namespace
