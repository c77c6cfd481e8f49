// The real game scene in a headless standard world (null backends, the content folder, a private data
// folder), for the screens' tests: the title, the start sequence, the result and the loading overlays as the
// game builds them. The application-wide values the screens keep are reset first.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"
#include "game/scenes/scene_registry.h"
#include "game/scenes/standard_world.h"
#include "game/ui/loading_manager.h"
#include "game/ui/ui_manager.h"

namespace ui_test {

class ScreensWorld {
public:
    explicit ScreensWorld(int scene = scenes::kGame) {
        folder = std::filesystem::temp_directory_path() /
                 ("floebolt-screens-" + std::to_string(::getpid()) + "-" +
                  std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::remove_all(folder);
        UIManager::aaidx = 0;
        UIManager::fpsidx = 0;
        LoadingManager::loadingState = 0;
        GameFlowManager::isFirstInit = true;
        RunnerManager::canDie = true;
        StandardWorldOptions options;
        options.app.dataFolder = folder;
        options.app.contentFolder = FLOEBOLT_CONTENT_DIR;
        options.app.listenForLinks = false;
        world = CreateStandardWorld(options);
        world->LoadSceneNow(scene);
    }
    ~ScreensWorld() {
        world.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    void Step(int frames = 1) { world->Step(frames); }
    // Frames in `seconds` of the fixed step, rounded up.
    static int Frames(double seconds) { return static_cast<int>(std::ceil(seconds * 60 - 1e-6)); }
    void Seconds(double seconds) { Step(Frames(seconds)); }
    // Steps until the predicate holds; the frames it took, or -1 after `limit` frames.
    template <class F>
    int StepUntil(F done, int limit = 3600) {
        for (int i = 1; i <= limit; ++i) {
            world->Step();
            if (done()) return i;
        }
        return -1;
    }

    UIManager& ui() { return UIManager::Instance(); }
    GameFlowManager& flow() { return GameFlowManager::Instance(); }
    // A live object of the scene by name, inactive ones too; null when there is none.
    engine::GameObject* Find(std::string_view name) const {
        for (const auto& o : world->objects())
            if (o->alive() && o->name() == name) return o.get();
        return nullptr;
    }
    bool Shown(std::string_view name) const {
        const engine::GameObject* o = Find(name);
        return o && o->activeInHierarchy();
    }

    std::filesystem::path folder;
    std::unique_ptr<engine::World> world;
};

}  // namespace ui_test
