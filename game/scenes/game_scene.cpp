#include "game/scenes/game_scene.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"
#include "game/run/runner_model.h"
#include "game/stage/stage_content.h"
#include "game/stage/stage_generator.h"
#include "game/stage/stage_manager.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;

// The panels' state machine: "action" 1 plays the leave animation.
std::shared_ptr<const engine::AnimatorController> PanelController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddParameter("action");
        c->AddState("Show");
        c->AddState("Leave");
        c->AddTransition("Show", "Leave", "action", 1);
        return c;
    }();
    return controller;
}

GameObject& Element(World& world, const char* name, GameObject& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject& o = world.CreateObject(name, &parent);
    auto& rect = engine::RectTransform::Of(o);
    rect.SetAnchors(anchor, anchor);
    rect.pivot = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return o;
}

engine::Text& Label(World& world, const char* name, GameObject& parent, Vector2 anchor, Vector2 position,
                    const char* text, int fontSize) {
    GameObject& o = Element(world, name, parent, anchor, position, {360, 60});
    auto& label = o.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.raycastTarget = false;
    return label;
}

engine::Animator& PanelAnimator(GameObject& o) {
    auto& animator = o.AddComponent<engine::Animator>(PanelController());
    animator.applyToTransform = false;
    return animator;
}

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
    o.transform().localEulerAngles = {angle, 0, 0};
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
    StageContent content;
    try {
        content = StageContent::Load(ContentFolder(world));
    } catch (const ContentError& e) {
        engine::Log::Error(e.what());
    }

    // The flow manager first: its level timer sets the speed before the runner and the stage read it.
    GameObject& flowObject = world.CreateObject("GameFlowManager");
    auto& flow = flowObject.AddComponent<GameFlowManager>();
    flow.levels = content.levels;

    // The runner, wired before it wakes (waking loads the character under its body).
    GameObject& runnerObject = world.CreateObject("RunnerManager");
    runnerObject.SetActive(false);
    runnerObject.AddComponent<engine::Rigidbody>();
    auto& runner = runnerObject.AddComponent<RunnerManager>();
    GameObject& body = world.CreateObject("RunnerRoot", &runnerObject);
    body.transform().localPosition = {RunnerMoves::kBodyOffsetX, 0, 0};
    runner.runnerRoot = &body.transform();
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
    cameraObject.transform().localPosition = {1.5f, 2.5f, -10};
    cameraObject.AddComponent<engine::Camera>();

    // The HUD: plain UI objects; their look comes with the screens.
    GameObject& hud = world.CreateObject("HUD");
    hud.AddComponent<engine::Canvas>();
    engine::RectTransform::Of(hud);
    flow.scoreLabel = &Label(world, "Score", hud, {0.5f, 1}, {0, -20}, "000000000", 40);
    flow.fpsLabel = &Label(world, "FPS", hud, {0, 0}, {10, 10}, "FPS: 0.00", 16);
    GameObject& snowPanel = Element(world, "SnowPanel", hud, {0, 1}, {20, -20}, {200, 60});
    GameObject& snowUI = Element(world, "SnowUI", snowPanel, {0.5f, 0.5f}, {}, {200, 60});
    flow.snowUI = &PanelAnimator(snowUI);
    flow.snowLabel = &Label(world, "SnowLabel", snowUI, {0.5f, 0.5f}, {}, "00", 32);
    GameObject& bonusPanel = Element(world, "BonusPanel", hud, {0, 1}, {20, -90}, {200, 60});
    GameObject& bonusUI = Element(world, "BonusUI", bonusPanel, {0.5f, 0.5f}, {}, {200, 60});
    flow.bonusUI = &PanelAnimator(bonusUI);
    flow.bonusRateLabel = &Label(world, "BonusRateLabel", bonusUI, {0.5f, 0.5f}, {}, "0", 32);
    bonusPanel.SetActive(false);
    GameObject& pauseButton = Element(world, "PauseButton", hud, {1, 1}, {-20, -20}, {80, 80});
    flow.pauseImage = &pauseButton.AddComponent<engine::Image>();
    GameObject& speedUp = Element(world, "SpeedUpEffect", hud, {0.5f, 0.5f}, {0, 120}, {400, 80});
    speedUp.AddComponent<engine::Text>().text = "SPEED UP";
    speedUp.SetActive(false);
    flow.speedUpEffect = &speedUp;
    GameObject& upload = Element(world, "UploadUI", hud, {0.5f, 0}, {0, 40}, {600, 30});
    GameObject& bar = Element(world, "UploadBar", upload, {0.5f, 0.5f}, {}, {600, 30});
    auto& barImage = bar.AddComponent<engine::Image>();
    barImage.type = engine::Image::Type::Filled;
    barImage.fillAmount = 0;
    flow.uploadBar = &barImage;
    flow.uploadUI = &upload;
    upload.SetActive(false);
    GameObject& pause = Element(world, "PauseUI", hud, {0.5f, 0.5f}, {}, {700, 420});
    pause.AddComponent<engine::Image>().color = {0, 0, 0, 0.6f};
    flow.pauseAnime = &PanelAnimator(pause);
    flow.pauseUI = &pause;
    pause.SetActive(false);
    GameObject& jumpArea = Element(world, "JumpArea", hud, {0, 0}, {20, 20}, {120, 120});
    runner.jumpImage = &jumpArea.AddComponent<engine::Image>();
    runner.jumpImage->color = RunnerManager::offColor;
    GameObject& slideArea = Element(world, "SlideArea", hud, {1, 0}, {-20, 20}, {120, 120});
    runner.slideImage = &slideArea.AddComponent<engine::Image>();
    runner.slideImage->color = RunnerManager::offColor;
    GameObject& deadUI = Element(world, "DeadUI", hud, {1, 1}, {-120, -20}, {60, 60});
    deadUI.AddComponent<engine::Image>().color = {1, 0.3f, 0.3f, 1};
    runner.deadUI = &deadUI;
    GameObject& characterButton = Element(world, "CharacterButton", hud, {1, 0.5f}, {-20, 0}, {100, 100});
    runner.characterButtonImage = &characterButton.AddComponent<engine::Image>();
    runner.characterButton = &characterButton;
    runnerObject.SetActive(true);

    // The stage lives beneath the flow manager, so the bonus-time message reaches it and its pickups.
    GameObject& generatorObject = world.CreateObject("StageGenerator", &flowObject);
    auto& generator = generatorObject.AddComponent<StageGenerator>();
    generator.pattern = std::move(content.pattern);
    generator.fishSet = std::move(content.fishSet);
    GameObject& lights = world.CreateObject("Lights", &flowObject);
    GameObject& stageObject = world.CreateObject("StageManager", &flowObject);
    stageObject.SetActive(false);
    auto& stage = stageObject.AddComponent<StageManager>();
    stage.sunlight = &MakeLight(world, "Sunlight", lights, engine::Color::White(), 20, true);
    stage.sunlightB = &MakeLight(world, "SunlightB", lights, engine::Color::White(), -30, true);
    stage.dayLight = &MakeLight(world, "DayLight", lights, engine::Color::Hex(0xfff6e0), 20, false);
    stage.nightLight = &MakeLight(world, "NightLight", lights, engine::Color::Hex(0x5060a0), 50, false);
    stage.dayLightB = &MakeLight(world, "DayLightB", lights, engine::Color::Hex(0xd8ecff), -30, false);
    stage.nightLightB = &MakeLight(world, "NightLightB", lights, engine::Color::Hex(0x303a70), -60, false);
    stageObject.SetActive(true);
}
