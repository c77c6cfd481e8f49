// Every authored pattern, and every join of two patterns that can follow each other, can be passed at every
// level speed at which it can appear: the bot plays them in the real game (with dying off, so every contact
// is counted instead of ending the run); what the bot fails is played again alone with a deeper search over
// tap timings. Patterns of the title level must pass with no input at all. A failure names the pattern or
// the join, the level and the speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/floebolt/headless_game.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/run/autoplay_bot.h"
#include "game/run/detect.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"
#include "game/stage/stage_content.h"
#include "game/stage/stage_generator.h"
#include "game/stage/stage_manager.h"

namespace {

constexpr int kLeadIn = 30;     // plain blocks before the first case: the title and the start pass here
constexpr int kGapBefore = 3;   // plain blocks before each case: the hero comes to it running
constexpr int kGapAfter = 5;    // plain blocks after each case: what it leaves the hero to do is inside it
constexpr int kJoinReach = 5;   // blocks either side of a join within which hazards can interact
constexpr int kLevelsCovered = 13;  // the levels of content/levels.json, each a case of the suite below

struct Entry {
    int block = 0, obstacle = 0, fish = 0;
    bool hazard() const { return block > 0 || obstacle > 0; }
};

struct Case {
    std::string name;
    std::vector<Entry> entries;
    int first = 0;  // block number of its first entry in the stage
};

Entry At(const StagePattern& p, std::size_t i) {
    Entry e;
    e.block = p.blockList[i];
    e.obstacle = i < p.obstacleList.size() ? p.obstacleList[i] : 0;
    e.fish = i < p.fishList.size() ? p.fishList[i] : 1;
    return e;
}

std::vector<Entry> Slice(const StagePattern& p, std::size_t from, std::size_t to) {
    std::vector<Entry> out;
    for (std::size_t i = from; i < std::min(to, p.blockCount()); ++i) out.push_back(At(p, i));
    return out;
}

bool HasHazard(const std::vector<Entry>& entries) {
    return std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.hazard(); });
}

class Stage {
public:
    explicit Stage(const StageContent& content) : content_(content) {}

    // The patterns that can come up at `level` (sets with a positive weight).
    std::vector<int> PatternsOf(int level) const {
        LevelPattern l = content_.levels[static_cast<std::size_t>(level)];
        l.ParseRates();
        std::vector<int> out;
        for (std::size_t i = 0; i < content_.pattern.size(); ++i) {
            const int set = content_.pattern[i].setIndex;
            const bool weighted = set >= 0 && set < LevelPattern::kSetCount && l.setRates[static_cast<std::size_t>(set)] > 0;
            const bool fallback = l.rateTotal == 0 && set == 1;
            if (weighted || fallback) out.push_back(static_cast<int>(i));
        }
        return out;
    }
    float SpeedOf(int level) const { return content_.levels[static_cast<std::size_t>(level)].speed * 5; }
    const StageContent& content() const { return content_; }

private:
    const StageContent& content_;
};

// The cases of one level: its patterns whole, and the joins whose two sides both hold hazards near the seam.
std::vector<Case> CasesOf(const Stage& stage, int level) {
    std::vector<Case> cases;
    const auto& patterns = stage.content().pattern;
    const std::vector<int> mine = stage.PatternsOf(level);
    for (int p : mine) cases.push_back({"pattern " + std::to_string(p), Slice(patterns[static_cast<std::size_t>(p)], 0, 1000), 0});
    if (level == 0) return cases;
    std::vector<int> before = stage.PatternsOf(level - 1);
    for (int p : mine)
        if (std::find(before.begin(), before.end(), p) == before.end()) before.push_back(p);
    std::set<std::pair<std::vector<int>, std::vector<int>>> seen;
    auto flat = [](const std::vector<Entry>& v) {
        std::vector<int> out;
        for (const Entry& e : v) out.insert(out.end(), {e.block, e.obstacle});
        return out;
    };
    for (int a : before) {
        const StagePattern& pa = patterns[static_cast<std::size_t>(a)];
        const std::size_t n = pa.blockCount();
        const auto tail = Slice(pa, n > 2 * kJoinReach ? n - 2 * kJoinReach : 0, n);
        const auto nearSeam = Slice(pa, n > kJoinReach ? n - kJoinReach : 0, n);
        if (!HasHazard(nearSeam)) continue;
        for (int b : mine) {
            const StagePattern& pb = patterns[static_cast<std::size_t>(b)];
            const auto head = Slice(pb, 0, 2 * kJoinReach);
            if (!HasHazard(Slice(pb, 0, kJoinReach))) continue;
            if (!seen.insert({flat(tail), flat(head)}).second) continue;
            Case c{"join " + std::to_string(a) + " -> " + std::to_string(b), tail, 0};
            c.entries.insert(c.entries.end(), head.begin(), head.end());
            cases.push_back(std::move(c));
        }
    }
    return cases;
}

// Lays the cases out as one long pattern and plays it at `speed`; returns the cases in which the hero met an
// obstacle or a hole.
std::vector<const Case*> Play(std::vector<Case>& cases, float speed, bool withInput, int searchDepth) {
    StagePattern lane;
    lane.setIndex = 1;
    auto add = [&](const Entry& e) {
        lane.blockList.push_back(e.block);
        lane.obstacleList.push_back(e.obstacle);
        lane.fishList.push_back(e.fish);
    };
    for (int i = 0; i < kLeadIn; ++i) add({0, 0, 0});
    // Block k of the lane is the stage's block k (the stage starts at slot 0).
    for (Case& c : cases) {
        for (int i = 0; i < kGapBefore; ++i) add({0, 0, 0});
        c.first = static_cast<int>(lane.blockList.size());
        for (const Entry& e : c.entries) add(e);
        for (int i = 0; i < kGapAfter; ++i) add({0, 0, 0});
    }
    const int laneLength = static_cast<int>(lane.blockList.size());

    HeadlessOptions options;
    options.seed = 1;
    options.contentFolder = FLOEBOLT_CONTENT_DIR;
    options.dataFolder = (std::filesystem::temp_directory_path() / "floebolt-passability").string();
    options.autoplay = withInput;
    HeadlessGame game(options);
    game.Open();
    engine::World& world = game.world();
    auto& flow = GameFlowManager::Instance();
    LevelPattern pinned;
    pinned.second = 0;
    pinned.speed = speed / flow.startSpeed;
    pinned.setRateString = "0,1";
    flow.levels = {pinned, pinned};
    StageGenerator::Instance().pattern = {lane};
    if (auto* bot = world.FindService<AutoplayBot>()) bot->searchDepth = searchDepth;
    RunnerManager::canDie = false;

    std::set<const Case*> failed;
    int lastDeaths = Detect::dieCount;
    const auto frames = static_cast<long long>(std::ceil((laneLength + 10) / speed * 60)) + 200;
    for (long long f = 0; f < frames; ++f) {
        if (withInput && f == 1) flow.StartGame();
        GameFlowManager::speed = f == 0 ? 5 : speed;
        world.Step();
        if (Detect::dieCount == lastDeaths) continue;
        lastDeaths = Detect::dieCount;
        // Block k stands at x = k - 10; the hero's body is two units behind the runner.
        const float body = RunnerManager::Instance().pos - 2;
        const int block = static_cast<int>(std::lround(body + 10));
        for (const Case& c : cases)
            if (block >= c.first - 1 && block <= c.first + static_cast<int>(c.entries.size())) failed.insert(&c);
    }
    RunnerManager::canDie = true;
    return {failed.begin(), failed.end()};
}

std::string Describe(const std::vector<std::string>& failures) {
    std::ostringstream out;
    for (const auto& f : failures) out << "\n  " << f;
    return out.str();
}

class Passability : public ::testing::TestWithParam<int> {};

TEST_P(Passability, EveryPatternAndJoinOfTheLevelCanBePassedAtItsSpeeds) {
    const StageContent content = StageContent::Load(FLOEBOLT_CONTENT_DIR);
    const Stage stage(content);
    const int level = GetParam();
    if (level >= static_cast<int>(content.levels.size())) GTEST_SKIP() << "no such level";
    std::vector<std::string> failures;

    if (level == 0) {
        // The title run cannot be steered.
        std::vector<Case> cases = CasesOf(stage, 0);
        for (const Case* c : Play(cases, 5, false, 2)) failures.push_back(c->name + " on the title run");
    }
    // A pattern built during a level can be run at that level's speed or the next one's.
    std::vector<float> speeds{stage.SpeedOf(std::max(level, 1))};
    if (level + 1 < static_cast<int>(content.levels.size())) speeds.push_back(stage.SpeedOf(level + 1));
    for (const float speed : speeds) {
        std::vector<Case> cases = CasesOf(stage, level);
        for (const Case* c : Play(cases, speed, true, 2)) {
            std::vector<Case> alone{*c};
            if (Play(alone, speed, true, 3).empty()) continue;  // the deeper search finds the taps
            std::ostringstream name;
            name << c->name << " at level " << level << ", speed " << speed;
            failures.push_back(name.str());
        }
    }
    EXPECT_TRUE(failures.empty()) << "cannot be passed:" << Describe(failures);
}

INSTANTIATE_TEST_SUITE_P(Levels, Passability, ::testing::Range(0, kLevelsCovered));

TEST(PassabilityCheck, CoversEveryLevelOfTheTable) {
    const StageContent content = StageContent::Load(FLOEBOLT_CONTENT_DIR);
    EXPECT_EQ(static_cast<int>(content.levels.size()), kLevelsCovered)
        << "a level was added or removed: kLevelsCovered must follow, so that every level is proven";
}

TEST(PassabilityCheck, NamesWhatCannotBePassedAndOnlyThat) {
    // A rock under a ledge leaves no way through; nor does a hole wider than a high jump.
    std::vector<Case> cases{
        {"rock", {{0, 1, 0}}, 0},
        {"rock under a ledge", {{0, 401, 0}}, 0},
        {"wide hole", {{2, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 0},
        {"ledge", {{0, 4, 0}, {0, 0, 0}, {0, 0, 0}, {0, 7, 0}}, 0},
    };
    std::set<std::string> failed;
    for (const Case* c : Play(cases, 8, true, 2)) failed.insert(c->name);
    EXPECT_EQ(failed, (std::set<std::string>{"rock under a ledge", "wide hole"}));

    std::vector<Case> untouched{{"rock", {{0, 1, 0}}, 0}};
    EXPECT_EQ(Play(untouched, 5, false, 2).size(), 1u) << "without input a rock is met";
}

}  // namespace
