// A small world holding the real game flow manager and runner (no stage), with input, physics and tweens,
// the character prefabs and a level table; touches are queued as raw events like a finger's.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_services.h"
#include "engine/input/screen.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/res/resource_registry.h"
#include "engine/tween/motion_services.h"
#include "engine/ui/image.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"
#include "game/run/runner_model.h"
#include "game/scenes/prefabs/character_prefabs.h"

namespace run_test {

// Builds a playable run without a stage, for tests that drive the hero frame by frame. Level makes
// one row of the level table, and the RunWorld constructor takes such rows, adds the services,
// wires the flow manager to the runner and steps one frame, so a test begins with everything
// started. From there a test starts the run, taps, and steps the world, then reads the results
// through the public pointers. The speed and the dying switch are static and outlive a world, so
// each new world sets them again.
inline LevelPattern Level(int second, float speed, bool levelUp = false, const char* rates = "0,1") {
    LevelPattern level;
    level.second = second;
    level.speed = speed;
    level.isShowLevelUp = levelUp;
    level.setRateString = rates;
    return level;
}

class RunWorld {
public:
    explicit RunWorld(std::vector<LevelPattern> levels = {Level(10, 1), Level(30, 1), Level(30, 1.5f)}) {
        // The process id keeps test programs running side by side apart, and the object's address
        // does so for two worlds alive in one process.
        folder = std::filesystem::temp_directory_path() /
                 ("floebolt-run-" + std::to_string(::getpid()) + "-" +
                  std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        // Ids and addresses come round again, so a folder left by a run that was cut short is
        // emptied before Prefs is given it.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        world = std::make_unique<engine::World>(7);
        engine::AddInputServices(*world);
        engine::AddMotionServices(*world);
        world->AddService<engine::Prefs>(folder);
        world->AddService<engine::ResourceRegistry>(*world);
        RegisterCharacters(*world, FLOEBOLT_CONTENT_DIR);
        GameFlowManager::speed = 0;
        RunnerManager::canDie = true;

        engine::GameObject& flowObject = world->CreateObject("GameFlowManager");
        flow = &flowObject.AddComponent<GameFlowManager>();
        flow->levels = std::move(levels);
        engine::GameObject& pause = world->CreateObject("PauseUI", &flowObject);
        pause.SetActive(false);
        flow->pauseUI = &pause;
        flow->pauseImage = &world->CreateObject("PauseImage", &flowObject).AddComponent<engine::Image>();

        engine::GameObject& runnerObject = world->CreateObject("RunnerManager");
        // The runner stays inactive while its body and colliders are attached and is switched on
        // last, so it does not go live half wired.
        runnerObject.SetActive(false);
        runnerObject.AddComponent<engine::Rigidbody>();
        runner = &runnerObject.AddComponent<RunnerManager>();
        engine::GameObject& body = world->CreateObject("RunnerRoot", &runnerObject);
        body.transform().SetLocalPosition({RunnerMoves::kBodyOffsetX, 0, 0});
        runner->runnerRoot = &body.transform();
        flow->runner = runner;
        const RunnerModel::Shapes shapes;
        runner->runCollider = &world->CreateObject("RunCollider", &body);
        runner->runCollider->AddComponent<engine::BoxCollider>(shapes.run.size, shapes.run.center);
        runner->dashCollider = &world->CreateObject("DashCollider", &body);
        runner->dashCollider->AddComponent<engine::BoxCollider>(shapes.dash.size, shapes.dash.center);
        // The hero begins upright: of the two shapes, only the run collider is on at first.
        runner->dashCollider->SetActive(false);
        runnerObject.SetActive(true);
        world->Step();  // everything starts
    }

    ~RunWorld() {
        // The world goes first, since its Prefs service was given the folder that is deleted next.
        world.reset();
        std::filesystem::remove_all(folder);
    }

    engine::Input& input() { return world->Get<engine::Input>(); }
    engine::Screen& screen() { return world->Get<engine::Screen>(); }
    // Measured from the runner object, as the body is its child, and not from the world's origin.
    float height() const { return runner->runnerRoot->localPosition().y; }
    void Step(int frames = 1) { world->Step(frames); }
    // Steps until the predicate holds; the number of frames it took, or -1 after `limit` frames.
    template <class F>
    int StepUntil(F done, int limit = 600) {
        // Steps before it asks, so a predicate that already holds still costs one frame and gives
        // 1, never 0.
        for (int i = 1; i <= limit; ++i) {
            world->Step();
            if (done()) return i;
        }
        return -1;
    }
    // A run under way with the touch lock over.
    void StartRun() {
        // Ten frames of the run are gone on return; a test that counts frames from the start calls
        // flow->StartGame() itself.
        flow->StartGame();
        Step(10);
    }
    // Points in the middle of each half of the screen, worked out from its size at the time of the
    // call.
    engine::Vector2 Left() { return {screen().width * 0.25f, screen().height * 0.5f}; }
    engine::Vector2 Right() { return {screen().width * 0.75f, screen().height * 0.5f}; }
    // A tap: down this frame, up the next.
    void Tap(engine::Vector2 at, int finger = 0) {
        // The step between down and up puts them in different frames, so a tap moves the world on
        // by two frames.
        input().BeginTouch(finger, at);
        Step();
        input().EndTouch(finger, at);
        Step();
    }

    std::filesystem::path folder;
    std::unique_ptr<engine::World> world;
    // Both point at components that the world owns, so they are good only as long as it lives.
    GameFlowManager* flow = nullptr;
    RunnerManager* runner = nullptr;
};

}  // namespace run_test
