/*
 * Keeps a moving row of blocks in step with the distance run. Each block takes one path:
 * NextBlockInfo yields a descriptor, asking the generator for another pattern when the queue is
 * used up, CreateBlock dresses a pooled block with obstacles and pickups, and GenerateNextBlock
 * places it at its slot. Awake chooses the theme that Start then needs to fill the pools, and
 * Update relies on the run that Start has checked. Milestone markers and light changes run beside
 * this stream as routines and tweens.
 */
#include "game/stage/stage_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/light.h"
#include "engine/tween/tweens.h"
#include "game/friends/friend_milestone.h"
#include "game/progression/flag_manager.h"
#include "game/progression/item_release_manager.h"
#include "game/stage/stage_block.h"
#include "game/stage/stage_contact.h"
#include "game/stage/stage_generator.h"
#include "game/stage/stage_obstacle.h"
#include "game/stage/stage_run.h"
#include "game/stage/stage_theme.h"
#include "game/ui/loading_manager.h"

namespace {

constexpr engine::Vector3 kFirstParked{0, 0, 100};
constexpr engine::Vector3 kParked{-1000, 0, 0};
constexpr std::size_t kAttachmentRoom = 5;  // two obstacles and three pickups on one block

// A template number the theme has, else template 0 (a data error, logged).
int CheckedTemplate(int index, std::size_t count, int kinds, const char* what) {
    // Both bounds matter: kinds limits the array of rings, count the theme's own template list.
    // The fallback to 0 needs a theme with at least one template of the sort.
    if (index >= 0 && index < kinds && static_cast<std::size_t>(index) < count) return index;
    engine::Log::Error(std::string(what) + " template " + std::to_string(index) + " does not exist in the theme");
    return 0;
}

}  // namespace

// Of the 111 equally likely numbers, 0 gives kind 1, 1 to 10 give kind 2 and 11 to 110 give kind
// 0, which is roughly 1, 9 and 90 percent.
int StageManager::DrawPickupKind(engine::Random& random) {
    const int r = random.Range(0, 111);
    if (r == 0) return 1;
    if (r <= 10) return 2;
    return 0;
}

// ---- lifecycle

void StageManager::Awake() {
    if (const auto* prefs = engine::FindPlayerPrefs()) themeNumber_ = prefs->GetInt(kThemeKey, 0);
    // LoadTheme falls back to theme 0 too, but does not tell its caller. Correcting the number
    // first keeps themeNumber_ equal to the theme really loaded, and NextTheme counts on from it.
    if (!engine::Resources().HasPrefab(StageTheme::ResourceName(themeNumber_, "Stage"))) themeNumber_ = 0;
    theme = StageTheme::LoadTheme(themeNumber_);
    CheckNextTheme();
}

void StageManager::Start() {
    if (!theme) {
        engine::Log::Error("StageManager: no theme, no stage");
        SetEnabled(false);
        return;
    }
    // Every block is taken from a block ring and most carry pickups: without either there is no stage.
    if (theme->blockPrefabs.empty() || theme->fishPrefabs.empty()) {
        engine::Log::Error("StageManager: theme " + std::to_string(themeNumber_) + " has no " +
                           (theme->blockPrefabs.empty() ? "block" : "pickup") + " templates, no stage");
        SetEnabled(false);
        return;
    }
    // The stage streams at the run's speed and hands the run every detector it makes.
    if (!run) {
        engine::Log::Error("StageManager: no run to build the stage for, no stage");
        SetEnabled(false);
        return;
    }
    // One place more than the row needs, because GenerateNextBlock appends the new block before it
    // drops the oldest.
    blocks.reserve(static_cast<std::size_t>(std::max(startBlockCount, 0)) + 1);
    // The queue holds one pattern at a time; the designer preview may add a few on top.
    cacheBlockInfo.reserve(StageGenerator::Instance().longestPattern() + 16);
    milestoneWatchers_.assign(milestones.size(), 0);
    // Every pooled block and pickup may stand beneath the manager at once.
    gameObject().ReserveChildren(gameObject().children().size() + kBlockKinds * kBlockRingSize +
                                 kFishKinds * kFishRingSize);

    // This must come before the first block is built. Preload calls each getter exactly once per
    // ring place, so on a partly filled ring the surplus calls would take blocks already standing
    // on the stage and park them.
    Preload();
    for (int i = 0; i < startBlockCount; ++i) GenerateNextBlock();

    // isDay starts out true, so the lights take the day models at once, without a blend.
    if (sunlight && dayLight) {
        sunlight->color = dayLight->color;
        sunlight->transform().SetLocalEulerAngles(dayLight->transform().localEulerAngles());
    }
    if (sunlightB && dayLightB) {
        sunlightB->color = dayLightB->color;
        sunlightB->transform().SetLocalEulerAngles(dayLightB->transform().localEulerAngles());
    }
}

void StageManager::Preload() {
    const auto park = [](engine::GameObject& object, int i) {
        object.transform().SetPosition(i == 0 ? kFirstParked : kParked);
    };
    // Kinds the theme lacks are left out, since the getter would log an error for each and answer
    // with template 0. A theme with every kind gets 240 blocks, 200 obstacles and 150 pickups.
    const int blockKinds = std::min<int>(kBlockKinds, static_cast<int>(theme->blockPrefabs.size()));
    for (int kind = 0; kind < blockKinds; ++kind)
        for (int i = 0; i < kBlockRingSize; ++i) park(GetBlockFromPool(kind).gameObject(), i);
    const int obstacleKinds = std::min<int>(kObstacleKinds, static_cast<int>(theme->obstaclePrefabs.size()));
    for (int kind = 0; kind < obstacleKinds; ++kind)
        for (int i = 0; i < kObstacleRingSize; ++i) park(GetObstacleFromPool(kind).gameObject(), i);
    const int fishKinds = std::min<int>(kFishKinds, static_cast<int>(theme->fishPrefabs.size()));
    for (int kind = 0; kind < fishKinds; ++kind)
        for (int i = 0; i < kFishRingSize; ++i) park(CreateFish(kind).gameObject(), i);
}

void StageManager::Update() {
    // With 24 start blocks, blockIndex is 24 after Start, so the next block is built as soon as dt
    // exceeds 0 and the one after it when dt exceeds 1. The loop below lets a long frame that
    // covers several units build several blocks.
    dt += world().time().deltaTime * run->RunSpeed();
    while (dt > static_cast<float>(blockIndex - startBlockCount)) GenerateNextBlock();
}

// ---- building

void StageManager::GenerateNextBlock() {
    StageBlock& block = CreateBlock(NextBlockInfo());
    // If the last 24 blocks were all of one kind, the new one is the same object as the oldest,
    // and the list holds it twice for a moment. Removing the front entry below leaves just its new
    // place.
    blocks.push_back(&block);
    block.gameObject().SetParent(&gameObject(), false);
    // The position is local to the manager and sets all three coordinates, because a pooled block
    // may still stand at a parking place. Slot 0 lies at x -10 and slot 23 at x 13.
    block.transform().SetLocalPosition({SlotX(blockIndex), 0, 0});
    ++blockIndex;
    // The oldest block leaves the list but stays where it is until its ring reuses it.
    if (static_cast<int>(blocks.size()) > startBlockCount) blocks.erase(blocks.begin());
}

const BlockInfo& StageManager::NextBlockInfo() {
    // Clearing keeps the vector's capacity, so the room reserved in Start serves every later
    // pattern. The returned reference points into the queue and holds only until the next append;
    // CreateBlock copies the descriptor into the block.
    while (cacheHead_ >= cacheBlockInfo.size()) {
        cacheBlockInfo.clear();
        cacheHead_ = 0;
        StageGenerator::Instance().AppendPattern(cacheBlockInfo);
    }
    return cacheBlockInfo[cacheHead_++];
}

// The block and obstacle getters do not reset what they hand out, so Cleanup is called here before
// anything is attached. CreateFish resets its pickup itself.
StageBlock& StageManager::CreateBlock(const BlockInfo& info) {
    StageBlock& block = GetBlockFromPool(info.blockIndex);
    block.Cleanup();
    block.info = info;
    for (const int obstacle : {info.obstacleIndex, info.obstacleIndexB}) {
        if (obstacle < 0) continue;
        // Checked here although the getter checks as well: Start does not insist on obstacle
        // templates, so the getter's template 0 may not exist.
        if (obstacle >= kObstacleKinds || static_cast<std::size_t>(obstacle) >= theme->obstaclePrefabs.size()) {
            engine::Log::Error("obstacle template " + std::to_string(obstacle) + " does not exist in the theme");
            continue;  // better no obstacle than another one the pattern did not ask for
        }
        StageObstacle& placed = GetObstacleFromPool(obstacle);
        placed.Cleanup();
        block.AddObstacle(placed.gameObject());
    }
    for (int slot = 0; slot < 3; ++slot) {
        const int height = info.fishHeight[static_cast<std::size_t>(slot)];
        if (height <= 0) continue;
        StageContact& pickup = CreateFish(DrawPickupKind(world().random()));
        block.AddFish(pickup.gameObject(), slot, height);
    }
    return block;
}

// The descriptor joins the end of the queue, so the block built now is this one only if the queue
// was used up before, as it is after Reset.
void StageManager::HardcodeBlock(const BlockInfo& info) {
    cacheBlockInfo.push_back(info);
    GenerateNextBlock();
}

void StageManager::Reset() {
    // The blocks are parked rather than destroyed: their rings still hold them and hand them out again.
    for (StageBlock* block : blocks) {
        // A ring may since have given an attachment to another block while this list still names
        // it, so the parent decides whether it is still this block's to hide.
        for (engine::GameObject* attached : block->cacheObj)
            if (attached->parent() == &block->gameObject()) attached->SetActive(false);
        block->Cleanup();
        block->gameObject().SetActive(false);
        block->transform().SetPosition(kParked);
    }
    blocks.clear();
    blockIndex = 0;
    // Descriptors left from the stream would otherwise come before the previewed pattern.
    cacheBlockInfo.clear();
    cacheHead_ = 0;
}

// ---- ring pools

StageBlock& StageManager::GetBlockFromPool(int index) {
    index = CheckedTemplate(index, theme->blockPrefabs.size(), kBlockKinds, "block");
    auto& ring = blockPools[static_cast<std::size_t>(index)];
    if (ring.full()) return ring.Next();
    engine::GameObject& made = StageTheme::Make(theme->blockPrefabs[static_cast<std::size_t>(index)]);
    StageBlock* block = made.GetComponent<StageBlock>();
    // A template without the component gets a bare one, so that the ring never stores a null
    // pointer.
    if (!block) {
        engine::Log::Error("block template " + std::to_string(index) + " carries no StageBlock");
        block = &made.AddComponent<StageBlock>();
    }
    // The run is told once, when the object is made; later trips round the ring skip this. The
    // room reserved next lets obstacles and pickups be attached during the run without growing the
    // child list.
    if (run) run->AttachPiece(made);
    made.ReserveChildren(made.children().size() + kAttachmentRoom);
    return *ring.Add(block);
}

StageObstacle& StageManager::GetObstacleFromPool(int index) {
    index = CheckedTemplate(index, theme->obstaclePrefabs.size(), kObstacleKinds, "obstacle");
    auto& ring = obstaclePools[static_cast<std::size_t>(index)];
    if (ring.full()) return ring.Next();
    engine::GameObject& made = StageTheme::Make(theme->obstaclePrefabs[static_cast<std::size_t>(index)]);
    StageObstacle* obstacle = made.GetComponent<StageObstacle>();
    if (!obstacle) {
        engine::Log::Error("obstacle template " + std::to_string(index) + " carries no StageObstacle");
        obstacle = &made.AddComponent<StageObstacle>();
    }
    if (run) run->AttachPiece(made);
    return *ring.Add(obstacle);
}

StageContact& StageManager::CreateFish(int index) {
    index = CheckedTemplate(index, theme->fishPrefabs.size(), kFishKinds, "pickup");
    auto& ring = fishPools[static_cast<std::size_t>(index)];
    StageContact* pickup = nullptr;
    if (ring.full()) {
        pickup = &ring.Next();
    } else {
        engine::GameObject& made = StageTheme::Make(theme->fishPrefabs[static_cast<std::size_t>(index)], &gameObject());
        pickup = made.GetComponent<StageContact>();
        if (!pickup) {
            engine::Log::Error("pickup template " + std::to_string(index) + " carries no detector");
            pickup = &made.AddComponent<StageContact>();
        }
        if (run) run->AttachPiece(made);
        ring.Add(pickup);
    }
    // Applies to new and reused pickups alike; without it, one marked as a bonus item in its last
    // use would come back as one.
    pickup->Cleanup();
    return *pickup;
}

// ---- bonus time, markers, light

void StageManager::BonusTime() {
    // Only blocks in the live list are reached; those built later are not marked here.
    for (StageBlock* block : blocks) block->BonusTime();
}

engine::GameObject* StageManager::ShowMilestone(const TarnCore::Friend::FriendInfo& info) {
    if (milestones.empty()) return nullptr;
    // The index moves on before it is used: with three markers the order is 1, 2, 0, 1.
    milestoneIdx = (milestoneIdx + 1) % static_cast<int>(milestones.size());
    engine::GameObject* marker = milestones[static_cast<std::size_t>(milestoneIdx)];
    marker->SetActive(true);
    if (auto* look = marker->GetComponent<TarnCore::Friend::FriendMilestone>()) look->Setup(info);
    const engine::Vector3 local{SlotX(blockIndex), 0, 0};
    // Slots are measured in the manager's local space, so the place is converted to world space
    // and the marker may have any parent.
    marker->transform().SetPosition(transform().TransformPoint(local));
    // A marker moved ahead for the next friend drops the watcher of its previous place.
    if (milestoneWatchers_.size() != milestones.size()) milestoneWatchers_.assign(milestones.size(), 0);
    // An old watcher that is already lingering would otherwise switch the marker off at its new
    // place.
    engine::RoutineId& watcher = milestoneWatchers_[static_cast<std::size_t>(milestoneIdx)];
    if (watcher != 0) StopRoutine(watcher);
    watcher = StartRoutine(WatchMilestone(marker));
    return marker;
}

engine::Routine StageManager::WatchMilestone(engine::GameObject* marker) {
    co_await engine::WaitUntil([this, marker] {
        const engine::Transform* body = run ? run->HeroBody() : nullptr;
        // The body is looked up anew at each check. Without one the wait ends at once, so the
        // marker still hides after the two lingers instead of staying for good.
        return !body || body->position().x > marker->transform().position().x;
    });
    co_await engine::Wait(kMilestoneLinger);
    co_await engine::Wait(kMilestoneLinger);
    marker->SetActive(false);
}

void StageManager::SwitchLight() {
    const bool wasDay = isDay;
    // The flag flips at once while the lights take two seconds, so readers of isDay see the new
    // state before the blend is over.
    isDay = !isDay;
    const engine::Light* model = wasDay ? nightLight : dayLight;
    const engine::Light* modelB = wasDay ? nightLightB : dayLightB;
    if (sunlight && model) BlendLight(*sunlight, *model);
    if (sunlightB && modelB) BlendLight(*sunlightB, *modelB);
}

void StageManager::BlendLight(engine::Light& light, const engine::Light& model) {
    engine::TweenColor(
        light.gameObject().handle(), [&light] { return light.color; }, [&light](engine::Color c) { light.color = c; },
        model.color, kLightSwitchTime);
    // Uses the same duration as the colour, so both arrive together.
    engine::TweenRotate(light.transform(), model.transform().localEulerAngles(), kLightSwitchTime);
}

// ---- theme choice

int StageManager::NextTheme() const {
    return ItemReleaseManager::Instance().NextOwned(ReleaseItemType::Theme, themeNumber_, FlagManager::Theme);
}

void StageManager::CheckNextTheme() {
    // An answer equal to the current number means there is no other theme to go to; GoNextTheme
    // tests the same thing.
    if (themeButton) themeButton->SetActive(NextTheme() != themeNumber_);
}

void StageManager::GoNextTheme() {
    const int next = NextTheme();
    if (next == themeNumber_) return;
    // The choice travels through the preferences alone, as neither theme nor themeNumber_ changes
    // here. It has to be stored before the load, because Awake reads this key.
    engine::PlayerPrefs().SetInt(kThemeKey, next);
    engine::PlayerPrefs().Save();
    LoadingManager::Instance().Go();
}
