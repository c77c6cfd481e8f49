#include "game/scenes/prefabs/milestone_prefab.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "game/friends/friend_milestone.h"
#include "game/stage/stage_manager.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;

// Drawn behind the obstacles and pickups, in front of the blocks.
constexpr int kPostOrder = -8;
constexpr int kFlagOrder = -7;
constexpr int kAvatarOrder = -6;
// The post's art, and where a flag hangs on it: its top-left corner 0.25 units below the post's top.
constexpr Vector2 kPostSize{0.417f, 2.667f};
constexpr float kFlagTop = kPostSize.y - 0.25f;
constexpr Vector2 kFlagSize{2.0f, 1.0f};
// The flag's round window: centre (44, 48) of 192 × 96 pixels, radius 27 pixels.
constexpr Vector2 kWindowCentre{kFlagSize.x * 44 / 192, -kFlagSize.y * 48 / 96};
constexpr float kAvatarSide = kFlagSize.y * 54 / 96;
constexpr float kMedalSide = 0.6f;

// The flag of each display rank: gold, silver, bronze, then blue.
const char* FlagOf(int rank) {
    static const char* const kFlags[] = {"Stage/Milestone/flag_0", "Stage/Milestone/flag_1", "Stage/Milestone/flag_2",
                                         "Stage/Milestone/flag_3"};
    return kFlags[rank < 3 ? rank : 3];
}

// The medal of each display rank over the post; the ranks after the third show the rising arrow.
const char* MedalOf(int rank) {
    static const char* const kMedals[] = {"UI/Rank/1", "UI/Rank/2", "UI/Rank/3", "UI/Rank/up"};
    return kMedals[rank < 3 ? rank : 3];
}

engine::SpriteRenderer& Sprite(World& world, const std::string& name, GameObject& parent, const char* sprite, Vector2 size,
                               Vector2 pivot, engine::Vector3 at, int order) {
    GameObject& object = world.CreateObject(name, &parent);
    object.transform().SetLocalPosition(at);
    auto& picture = object.AddComponent<engine::SpriteRenderer>(sprite, size);
    picture.pivot = pivot;
    picture.sortingOrder = order;
    return picture;
}

}  // namespace

void MilestonePrefab::Build(World& world, GameObject& stageObject, StageManager& stage) {
    for (int m = 0; m < kMarkers; ++m) {
        GameObject& marker = world.CreateObject("FriendMilestone" + std::to_string(m), &stageObject);
        auto& look = marker.AddComponent<TarnCore::Friend::FriendMilestone>();
        Sprite(world, "Post", marker, "Stage/Milestone/post", kPostSize, {0.5f, 0}, {0, 0, 0}, kPostOrder);
        const engine::Vector3 flagAt{0, kFlagTop, 0};
        for (int r = 0; r < kRanks; ++r) {
            auto& flag = Sprite(world, "Flag" + std::to_string(r), marker, FlagOf(r), kFlagSize, {0, 1}, flagAt, kFlagOrder);
            look.rankFlag.push_back(&flag.gameObject());
            auto& medal = Sprite(world, "Medal" + std::to_string(r), marker, MedalOf(r), {kMedalSide, kMedalSide}, {0.5f, 0},
                                 {0, kPostSize.y, 0}, kFlagOrder);
            look.rankImage.push_back(&medal.gameObject());
        }
        // A friend without display rank: the blue flag alone.
        auto& plain = Sprite(world, "FlagPlain", marker, FlagOf(3), kFlagSize, {0, 1}, flagAt, kFlagOrder);
        look.rankImage.push_back(&plain.gameObject());
        look.headImage = &Sprite(world, "Avatar", marker, "UI/Avatar/0", {kAvatarSide, kAvatarSide}, {0.5f, 0.5f},
                                 {kWindowCentre.x, kFlagTop + kWindowCentre.y, 0}, kAvatarOrder);
        marker.SetActive(false);
        stage.milestones.push_back(&marker);
    }
}
