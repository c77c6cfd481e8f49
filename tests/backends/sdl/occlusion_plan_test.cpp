// What of a frame's draws shows once later opaque draws are taken into account: left out whole when a later
// cover holds it, cut along one side when a later cover spans that side and the draw allows cutting, and
// untouched otherwise (covers before a draw, covers that only reach into its middle, blended draws).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sdl/occlusion_plan.h"

namespace sdltest {
namespace {

using backends::sdl::OcclusionPlan;
using backends::sdl::PixelRect;

std::string ShowRect(const PixelRect& r) {
    return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " + std::to_string(r.h) + "}";
}

OcclusionPlan::Draw Blended(PixelRect bounds, bool cuttable = true) { return {bounds, {}, cuttable}; }
OcclusionPlan::Draw Opaque(PixelRect bounds) { return {bounds, bounds, true}; }

TEST(OcclusionPlanTest, DrawsShowWhatNoLaterCoverHides) {
    struct Case {
        const char* name;
        std::vector<OcclusionPlan::Draw> draws;
        PixelRect firstShows;  // what shows of the first draw
    };
    const PixelRect wide{0, 0, 1000, 400};
    const std::vector<Case> cases = {
        {"a later cover holding it hides it", {Blended({10, 10, 50, 50}), Opaque({0, 0, 100, 100})}, {}},
        {"a cover before it hides nothing", {Opaque({0, 0, 100, 100}), Blended({10, 10, 50, 50})}, {0, 0, 100, 100}},
        {"a blended draw over it hides nothing", {Blended({10, 10, 50, 50}), Blended({0, 0, 100, 100})}, {10, 10, 50, 50}},
        {"a cover over its bottom cuts it", {Blended(wide), Opaque({-10, 300, 1100, 200})}, {0, 0, 1000, 300}},
        {"a cover over its top cuts it", {Blended(wide), Opaque({0, -5, 1000, 105})}, {0, 100, 1000, 300}},
        {"a cover over its left cuts it", {Blended(wide), Opaque({0, 0, 250, 400})}, {250, 0, 750, 400}},
        {"a cover over its right cuts it", {Blended(wide), Opaque({900, -1, 200, 402})}, {0, 0, 900, 400}},
        {"a cover in its middle cuts nothing", {Blended(wide), Opaque({100, 100, 200, 200})}, wide},
        {"a cover narrower than it cuts nothing", {Blended(wide), Opaque({0, 300, 999, 100})}, wide},
        {"a draw that cannot be cut is only hidden whole", {Blended(wide, false), Opaque({0, 300, 1000, 100})}, wide},
        {"a row of tiles counts as one cover",
         {Blended(wide), Opaque({0, 200, 400, 200}), Opaque({400, 200, 300, 200}), Opaque({690, 200, 310, 200})},
         {0, 0, 1000, 200}},
        {"tiles with a gap between them leave it showing",
         {Blended(wide), Opaque({0, 200, 400, 200}), Opaque({401, 200, 599, 200})}, wide},
        {"tiles of another height do not join", {Blended(wide), Opaque({0, 200, 500, 200}), Opaque({500, 199, 500, 201})}, wide},
        {"two cuts, one from each side", {Blended(wide), Opaque({0, 0, 1000, 50}), Opaque({0, 350, 1000, 50})}, {0, 50, 1000, 300}},
        {"cut first, then held by what is left", {Blended(wide), Opaque({0, 0, 1000, 200}), Opaque({0, 150, 1000, 300})}, {}},
        {"nothing drawn shows nothing", {Blended({}), Opaque({0, 0, 10, 10})}, {}},
    };
    OcclusionPlan plan;
    for (const Case& c : cases) {
        plan.Clear();
        for (const auto& draw : c.draws) plan.Add(draw);
        plan.Solve();
        EXPECT_EQ(plan.visible(0), c.firstShows) << c.name << ": " << ShowRect(plan.visible(0));
        EXPECT_EQ(plan.visible(plan.size() - 1), c.draws.back().bounds) << c.name << ": the last draw always shows whole";
    }
}

TEST(OcclusionPlanTest, ATileOfARowIsHiddenOnlyByTheTilesAfterIt) {
    // Three tiles drawn left to right, then the middle one covered again by a later box: the tiles' joined
    // cover must not hide the first tile, which nothing after it covers whole.
    OcclusionPlan plan;
    plan.Add(Opaque({0, 0, 100, 100}));
    plan.Add(Opaque({100, 0, 100, 100}));
    plan.Add(Opaque({200, 0, 100, 100}));
    plan.Add(Opaque({100, 0, 100, 100}));
    plan.Solve();
    EXPECT_EQ(plan.visible(0), (PixelRect{0, 0, 100, 100}));
    EXPECT_TRUE(plan.visible(1).empty());
    EXPECT_EQ(plan.visible(2), (PixelRect{200, 0, 100, 100}));
    EXPECT_EQ(plan.hiddenCount(), 1u);
}

}  // namespace
}  // namespace sdltest
