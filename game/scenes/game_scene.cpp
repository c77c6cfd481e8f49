#include "game/scenes/game_scene.h"

#include <cstdint>
#include <optional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "game/ads/ads_manager.h"
#include "game/leaderboard/daily_manager.h"
#include "game/progression/flag_manager.h"
#include "game/progression/item_release_manager.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"
#include "game/run/runner_model.h"
#include "game/run/run_seeds.h"
#include "game/scenes/prefabs/ghost_prefab.h"
#include "game/scenes/prefabs/milestone_prefab.h"
#include "game/scenes/screens/ui_game_screens.h"
#include "game/stage/stage_content.h"
#include "game/stage/stage_generator.h"
#include "game/stage/stage_manager.h"
#include "game/ui/ui_manager.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;

GameObject& Effect(World& world, const char* name, GameObject& parent, bool active) {
    GameObject& o = world.CreateObject(name, &parent);
    auto& particles = o.AddComponent<engine::ParticleSystem>(32);
    particles.emissionRate = 12;
    particles.startLifetime = 0.4f;
    o.SetActive(active);
    return o;
}

engine::Light& MakeLight(World& world, const char* name, GameObject& parent, engine::Color color, float angle, bool lit) {
    GameObject& o = world.CreateObject(name, &parent);
    o.transform().SetLocalEulerAngles({angle, 0, 0});
    auto& light = o.AddComponent<engine::Light>();
    light.color = color;
    light.SetEnabled(lit);  // the day and night models only lend their colour and angle
    return light;
}

std::string ContentFolder(const World& world) {
    const auto* app = world.FindService<engine::Application>();
    return app ? app->contentFolder().string() : std::string();
}

}  // namespace

void BuildGameScene(World& world) {
    // The run's randomness starts from the run's seed, whatever the launch drew before this scene.
    const std::optional<std::uint64_t> runSeed = RunSeeds::TakeFor(world);
    if (runSeed) world.random().Seed(*runSeed);
    const std::int64_t sceneFrame = world.time().frameCount;
    // A scene loaded for the daily run (its seed set as the next run seed) has the day's ghost.
    TarnCore::Leaderboard::DailyManager* daily =
        TarnCore::Leaderboard::DailyManager::Peek() ? &TarnCore::Leaderboard::DailyManager::Instance() : nullptr;
    const bool isDaily = daily && daily->TakeDailyScene();

    StageContent content;
    try {
        content = StageContent::Load(ContentFolder(world));
    } catch (const ContentError& e) {
        engine::Log::Error(e.what());
    }

    // The ad manager before anyone asks for it (the hearts do as they wake); a copy from an earlier scene
    // that still lives takes its place.
    world.CreateObject("AdsManager").AddComponent<TarnCore::Advertisement::AdsManager>();

    // The unlock flags and the release table, before the runner and the stage ask for their next items.
    world.CreateObject("FlagManager").AddComponent<FlagManager>();
    world.CreateObject("ItemReleaseManager").AddComponent<ItemReleaseManager>();

    // The flow manager first: its level timer sets the speed before the runner and the stage read it.
    GameObject& flowObject = world.CreateObject("GameFlowManager");
    auto& flow = flowObject.AddComponent<GameFlowManager>();
    flow.levels = content.levels;
    flow.SceneBuilt(runSeed, sceneFrame);

    // The runner, wired before it wakes (waking loads the character under its body).
    GameObject& runnerObject = world.CreateObject("RunnerManager");
    runnerObject.SetActive(false);
    runnerObject.AddComponent<engine::Rigidbody>();
    auto& runner = runnerObject.AddComponent<RunnerManager>();
    GameObject& body = world.CreateObject("RunnerRoot", &runnerObject);
    body.transform().SetLocalPosition({RunnerMoves::kBodyOffsetX, 0, 0});
    runner.runnerRoot = &body.transform();
    flow.runner = &runner;
    const RunnerModel::Shapes shapes;
    GameObject& runShape = world.CreateObject("RunCollider", &body);
    runShape.AddComponent<engine::BoxCollider>(shapes.run.size, shapes.run.center);
    GameObject& dashShape = world.CreateObject("DashCollider", &body);
    dashShape.AddComponent<engine::BoxCollider>(shapes.dash.size, shapes.dash.center);
    dashShape.SetActive(false);
    runner.runCollider = &runShape;
    runner.dashCollider = &dashShape;
    runner.runEffect = &Effect(world, "RunEffect", body, true);
    runner.jumpEffect = &Effect(world, "JumpEffect", body, false);
    runner.highJumpEffect = &Effect(world, "HighJumpEffect", body, false);
    runner.slideEffect = &Effect(world, "SlideEffect", body, false);
    runner.landEffect = &Effect(world, "LandEffect", body, false);
    runner.dieEffect = &Effect(world, "DieEffect", body, false);
    runner.fallEffect = &Effect(world, "FallEffect", body, false);
    for (int i = 0; i < 3; ++i) flow.bigFishEffect.push_back(&Effect(world, "BigFishEffect", body, false));
    GameObject& cameraObject = world.CreateObject("Main Camera", &runnerObject);
    cameraObject.SetTag(engine::Camera::kMainCameraTag);
    // 7.5 units high (96 pixels a unit at 720 pixels, as the art is drawn), the ground line 2 units up.
    cameraObject.transform().SetLocalPosition({1.5f, 1.67f, -10});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.viewHeight = 7.5f;
    // The stage and the sky lie within 20 units of the camera; the pools park their first objects 100 units
    // behind the stage, which must not show in front of the hero.
    camera.farClipPlane = 50;

    // The screens: the title, the HUD the flow manager and the runner point at, pause, result and loading.
    const GameScreens screens = BuildGameScreens(world, flow, runner);
    runnerObject.SetActive(true);
    if (isDaily && daily->ghost() && UIManager::Peek() && UIManager::Instance().mainUI)
        GhostPrefab::Build(world, runner, flow, camera, *UIManager::Instance().mainUI, *daily->ghost(), daily->board->ghostName);

    // The stage lives beneath the flow manager, so the bonus-time message reaches it and its pickups.
    GameObject& generatorObject = world.CreateObject("StageGenerator", &flowObject);
    auto& generator = generatorObject.AddComponent<StageGenerator>();
    generator.run = &flow;
    generator.pattern = std::move(content.pattern);
    generator.fishSet = std::move(content.fishSet);
    GameObject& lights = world.CreateObject("Lights", &flowObject);
    GameObject& stageObject = world.CreateObject("StageManager", &flowObject);
    stageObject.SetActive(false);
    auto& stage = stageObject.AddComponent<StageManager>();
    stage.run = &flow;
    stage.sunlight = &MakeLight(world, "Sunlight", lights, engine::Color::White(), 20, true);
    stage.sunlightB = &MakeLight(world, "SunlightB", lights, engine::Color::White(), -30, true);
    stage.dayLight = &MakeLight(world, "DayLight", lights, engine::Color::Hex(0xfff6e0), 20, false);
    stage.nightLight = &MakeLight(world, "NightLight", lights, engine::Color::Hex(0x5060a0), 50, false);
    stage.dayLightB = &MakeLight(world, "DayLightB", lights, engine::Color::Hex(0xd8ecff), -30, false);
    stage.nightLightB = &MakeLight(world, "NightLightB", lights, engine::Color::Hex(0x303a70), -60, false);
    stage.themeButton = screens.themeButton;
    stage.themeButtonImage = screens.themeButtonImage;
    MilestonePrefab::Build(world, stageObject, stage);
    stageObject.SetActive(true);
}
