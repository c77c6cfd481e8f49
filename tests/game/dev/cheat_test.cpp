// The developer panel's opener: every fifth activation fires, with no time limit between them; the version
// text comes from the content folder's version file when there is a readable one.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/dev/cheat.h"

namespace {

TEST(Cheat, EveryFifthActivationFiresAndTheCountStartsAgain) {
    engine::World world;
    auto& cheat = world.CreateObject("Version").AddComponent<Cheat>();
    int fired = 0;
    cheat.OnCheatActive.Subscribe([&] { ++fired; });
    std::string when;
    for (int tap = 1; tap <= 12; ++tap) {
        cheat.Trigger();
        when += std::to_string(fired);
    }
    EXPECT_EQ(when, "000011111222");  // the fifth and the tenth
    EXPECT_EQ(cheat.count, 2);
}

}  // namespace
