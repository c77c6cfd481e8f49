/*
 * Plays a headless game with the autoplay bot from the seed in DBG_SEED and prints what surrounded
 * the runner's end. Each frame adds one line to a log; at the first Die or Fall the last 60 lines
 * come out, then the nearby hazards, the bot's counters and the nearby blocks. It checks no
 * expectation: it skips when the variable is unset and ends silently if 30000 frames pass without
 * a death.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include "engine/core/world.h"
#include "engine/core/game_object.h"
#include "game/run/autoplay_bot.h"
#include "game/run/runner_manager.h"
#include "game/run/game_flow_manager.h"
#include "game/run/stage_ahead.h"
#include "game/stage/stage_manager.h"
#include "game/stage/stage_block.h"
#include "game/scenes/headless_game.h"

TEST(ZZDebug, Death) {
    const char* s = std::getenv("DBG_SEED");
    if (!s) GTEST_SKIP();
    HeadlessOptions o; o.seed = std::atoi(s); o.autoplay = true; o.dataFolder = "/tmp/fb-run-data"; o.contentFolder = FLOEBOLT_CONTENT_DIR;
    HeadlessGame g(o);
    g.Open();
    auto& w = g.world();
    std::vector<std::string> log;
    for (int f = 0; f < 30000; ++f) {
        g.Step();
        auto& r = RunnerManager::Instance();
        char line[200];
        std::snprintf(line, sizeof line, "f=%lld pos=%.3f body=%.3f y=%.3f st=%d spd=%.2f", (long long)w.time().frameCount, r.pos, r.pos-2, r.runnerRoot->localPosition.y, (int)r.runState, GameFlowManager::speed);
        log.push_back(line);
        if (r.runState == RunnerState::Die || r.runState == RunnerState::Fall) {
            // A log of 200 lines prints from index 140. Up to 60 lines it starts at 0, because the
            // unsigned subtraction would otherwise wrap round.
            for (size_t i = log.size() > 60 ? log.size() - 60 : 0; i < log.size(); ++i) std::printf("%s\n", log[i].c_str());
            StageAhead a; a.Read(r.pos - 4);
            for (auto& h : a.hazards()) if (h.box.x < r.pos + 2) std::printf("hazard kind=%d x=%.3f..%.3f y=%.3f..%.3f\n", (int)h.kind, h.box.x, h.box.xMax(), h.box.y, h.box.yMax());
            auto& bot = w.Get<AutoplayBot>();
            std::printf("replans=%d desyncs=%d\n", bot.replans(), bot.desyncs());
            for (auto* b : StageManager::Instance().blocks) { auto x = b->transform().position().x; if (x > r.pos - 6 && x < r.pos + 1) std::printf("block x=%.1f idx=%d hole=%d ob=%d obB=%d\n", x, b->info.blockIndex, b->info.isHole, b->info.obstacleIndex, b->info.obstacleIndexB);}
            break;
        }
    }
}
