// Builds the stage Tobble runs along: a row of one-unit blocks, each with up to two obstacles and three
// pickups, streamed ahead of the hero from the stage generator's descriptors. Every block, obstacle and
// pickup comes from a ring pool filled when the stage starts, so running creates nothing. Also places the
// friend milestone markers, turns the stage's pickups into bonus items, and switches day and night light.
//
// Lives beneath the game flow manager's object, so that the bonus-time message reaches it and its pickups.
#pragma once

#include <array>
#include <vector>

#include "engine/core/ring_pool.h"
#include "engine/routine/routine.h"
#include "game/common/bonus_time_receiver.h"
#include "game/common/tarn_singleton_behaviour.h"
#include "game/friends/friend_info.h"
#include "game/stage/block_info.h"

namespace engine {
class GameObject;
class Image;
class Light;
class Random;
}  // namespace engine

class StageBlock;
class StageContact;
class StageObstacle;
class StageRun;
class StageTheme;

class StageManager : public TarnSingletonBehaviour<StageManager>, public BonusTimeReceiver {
public:
    static constexpr const char* kThemeKey = "StageManager.theme";
    static constexpr int kBlockKinds = 10;
    static constexpr int kObstacleKinds = 10;
    static constexpr int kFishKinds = 3;
    static constexpr int kBlockRingSize = 24;  // a ring of one kind never reuses a block still in view
    static constexpr int kObstacleRingSize = 20;
    static constexpr int kFishRingSize = 50;
    static constexpr float kLightSwitchTime = 2;   // seconds of a day/night blend
    static constexpr float kMilestoneLinger = 2;   // the marker stays 2 s twice after the hero passes it

    StageRun* run = nullptr;            // the run the stage is built for, handed over by the scene's builder
    StageTheme* theme = nullptr;        // loaded at wake-up from "StageManager.theme"
    // The stage stands from 10 blocks behind the hero to 13 ahead of it: the camera, 1.5 units ahead of the
    // hero, shows 8.75 units to either side on a 21:9 screen, so a block is built before it comes into view
    // on any screen up to that wide, and one is kept until it has left the view.
    static constexpr int kBlocksBehind = 10;
    int startBlockCount = 24;           // blocks kept in `blocks` and built at start
    std::vector<StageBlock*> blocks;    // the live blocks, oldest first
    int blockIndex = 0;                 // blocks built so far; the next block's slot
    std::vector<BlockInfo> cacheBlockInfo;  // descriptors still to build (from cacheHead() on)
    float dt = 0;                       // distance run, integrated like the runner's own

    std::array<engine::RingPool<StageBlock, kBlockRingSize>, kBlockKinds> blockPools;
    std::array<engine::RingPool<StageObstacle, kObstacleRingSize>, kObstacleKinds> obstaclePools;
    std::array<engine::RingPool<StageContact, kFishRingSize>, kFishKinds> fishPools;

    std::vector<engine::GameObject*> milestones;  // the friend markers, used in turn
    int milestoneIdx = 0;

    bool isDay = true;  // read by the scenery
    engine::Light* sunlight = nullptr;
    engine::Light* sunlightB = nullptr;
    engine::Light* dayLight = nullptr;  // models whose colour and local rotation the changing lights take
    engine::Light* nightLight = nullptr;
    engine::Light* dayLightB = nullptr;
    engine::Light* nightLightB = nullptr;

    engine::GameObject* themeButton = nullptr;  // the title's next-theme button
    engine::Image* themeButtonImage = nullptr;

    // Bonus time began: every pickup on the live blocks becomes a bonus item.
    void BonusTime() override;
    // Shows the next marker, filled for the friend, where the next block will stand; it hides 4 s after the
    // hero has passed it.
    engine::GameObject* ShowMilestone(const TarnCore::Friend::FriendInfo& info);
    // Flips day and night: the changing lights blend to the other models over 2 s.
    void SwitchLight();

    // Theme choice for the title's button.
    int NextTheme() const;
    void CheckNextTheme();
    void GoNextTheme();
    int themeNumber() const { return themeNumber_; }

    // Designer preview: parks the whole stage at once and starts over at block slot 0.
    void Reset();
    // Queues `info` and builds the next block at once.
    void HardcodeBlock(const BlockInfo& info);

    // Ring pools: a new object while the ring is not full, afterwards the ring's next object, activated.
    StageBlock& GetBlockFromPool(int index);
    StageObstacle& GetObstacleFromPool(int index);
    StageContact& CreateFish(int index);

    // Pickup kind by the 1 : 10 : 100 draw: 1 (rarest) for 0, 2 for 1..10, else 0.
    static int DrawPickupKind(engine::Random& random);
    std::size_t cacheHead() const { return cacheHead_; }
    // Where the block of a slot stands, along the stage.
    static float SlotX(int slot) { return static_cast<float>(slot - kBlocksBehind); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void GenerateNextBlock();
    const BlockInfo& NextBlockInfo();
    StageBlock& CreateBlock(const BlockInfo& info);
    void Preload();
    void BlendLight(engine::Light& light, const engine::Light& model);
    engine::Routine WatchMilestone(engine::GameObject* marker);

    std::size_t cacheHead_ = 0;
    int themeNumber_ = 0;
    std::vector<engine::RoutineId> milestoneWatchers_;
};
