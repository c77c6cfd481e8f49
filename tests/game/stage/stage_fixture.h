// A small world holding the real game flow manager with the stage beneath it (generator and manager), the
// content's theme prefabs, physics, tweens and preferences; no runner. Patterns and levels default to the
// authored content and can be replaced before the stage starts.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/res/resource_registry.h"
#include "engine/tween/motion_services.h"
#include "game/run/game_flow_manager.h"
#include "game/scenes/prefabs/stage_theme_prefabs.h"
#include "game/stage/stage_block.h"
#include "game/stage/stage_content.h"
#include "game/stage/stage_generator.h"
#include "game/stage/stage_manager.h"

namespace stage_test {

struct StageSetup {
    std::vector<LevelPattern> levels;
    std::vector<StagePattern> pattern;
    std::vector<FishPattern> fishSet;
    int milestoneCount = 0;
    float startSpeed = 5;  // 0 holds the stage as its start left it until a test sets the speed
    std::function<void(engine::World&)> prepare;  // runs once the content's prefabs are registered
    bool withRun = true;  // the stage and the generator are handed the flow manager as their run
};

// The authored tables, or the content's levels with only `pattern` as the stage (every level picks set 1).
inline StageSetup AuthoredSetup(float startSpeed = 5) {
    StageContent content = StageContent::Load(FLOEBOLT_CONTENT_DIR);
    return {content.levels, content.pattern, content.fishSet, 0, startSpeed, {}};
}

inline StageSetup OnePatternSetup(StagePattern only, float startSpeed = 0,
                                   std::vector<FishPattern> rows = {{1, 1, 1}}) {
    LevelPattern level;
    level.second = 1000;
    level.speed = 1;
    level.setRateString = "0,1";
    only.setIndex = 1;
    return {{level}, {std::move(only)}, std::move(rows), 0, startSpeed, {}};
}

class StageWorld {
public:
    explicit StageWorld(StageSetup setup = AuthoredSetup()) {
        folder = std::filesystem::temp_directory_path() /
                 ("floebolt-stage-" + std::to_string(::getpid()) + "-" +
                  std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        world = std::make_unique<engine::World>(11);
        engine::AddMotionServices(*world);
        world->AddService<engine::Prefs>(folder);
        world->AddService<engine::ResourceRegistry>(*world);
        world->AddService<engine::RenderSettings>();
        EXPECT_EQ(RegisterStageThemes(*world, FLOEBOLT_CONTENT_DIR), 2);  // the ice shelf and the harbour
        if (setup.prepare) setup.prepare(*world);
        GameFlowManager::speed = 0;

        engine::GameObject& flowObject = world->CreateObject("GameFlowManager");
        flow = &flowObject.AddComponent<GameFlowManager>();
        flow->levels = std::move(setup.levels);
        flow->startSpeed = setup.startSpeed;
        generator = &world->CreateObject("StageGenerator", &flowObject).AddComponent<StageGenerator>();
        if (setup.withRun) generator->run = flow;
        generator->pattern = std::move(setup.pattern);
        generator->fishSet = std::move(setup.fishSet);

        engine::GameObject& lights = world->CreateObject("Lights", &flowObject);
        engine::GameObject& stageObject = world->CreateObject("StageManager", &flowObject);
        stageObject.SetActive(false);
        stage = &stageObject.AddComponent<StageManager>();
        if (setup.withRun) stage->run = flow;
        stage->sunlight = &Light(lights, "Sunlight", engine::Color::White(), 0);
        stage->sunlightB = &Light(lights, "SunlightB", engine::Color::White(), 0);
        stage->dayLight = &Light(lights, "DayLight", engine::Color::Hex(0xfff6e0), 20);
        stage->nightLight = &Light(lights, "NightLight", engine::Color::Hex(0x5060a0), 50);
        stage->dayLightB = &Light(lights, "DayLightB", engine::Color::Hex(0xd8ecff), -30);
        stage->nightLightB = &Light(lights, "NightLightB", engine::Color::Hex(0x303a70), -60);
        for (int i = 0; i < setup.milestoneCount; ++i) {
            engine::GameObject& marker = world->CreateObject("Milestone" + std::to_string(i), &stageObject);
            marker.SetActive(false);
            stage->milestones.push_back(&marker);
        }
        stageObject.SetActive(true);
        world->Step();  // everything starts: the pools fill and the first blocks stand
    }

    ~StageWorld() {
        world.reset();
        std::filesystem::remove_all(folder);
    }

    void Step(int frames = 1) { world->Step(frames); }
    float BlockX(const StageBlock* block) const { return block->transform().localPosition().x; }

    std::filesystem::path folder;
    std::unique_ptr<engine::World> world;
    GameFlowManager* flow = nullptr;
    StageGenerator* generator = nullptr;
    StageManager* stage = nullptr;

private:
    engine::Light& Light(engine::GameObject& parent, const char* name, engine::Color color, float angle) {
        engine::GameObject& o = world->CreateObject(name, &parent);
        o.transform().SetLocalEulerAngles({angle, 0, 0});
        auto& light = o.AddComponent<engine::Light>();
        light.color = color;
        return light;
    }
};

}  // namespace stage_test
