/*
 * Assembles the ghost in two halves: a character model under its own object, and a name tag under
 * the HUD. GhostRunner is given pointers to both halves, along with the runner, the flow manager
 * and the camera. Model and tag are both left switched off.
 */
#include "game/scenes/prefabs/ghost_prefab.h"

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/res/resource_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/run/ghost_runner.h"
#include "game/run/runner_manager.h"
#include "game/scenes/screens/ui_widgets.h"

GhostRunner* GhostPrefab::Build(engine::World& world, RunnerManager& runner, GameFlowManager& flow, engine::Camera& camera,
                                engine::GameObject& hud, const GhostTrack& track, std::string_view name) {
    // The model follows the runner's current character, so the runner must have woken before this
    // call; the game scene activates it first.
    const std::string modelName = "Character/" + std::to_string(runner.character()) + "/Character";
    auto* resources = world.FindService<engine::ResourceRegistry>();
    engine::GameObject& ghostObject = world.CreateObject("Ghost");
    engine::GameObject* model = resources ? resources->Instantiate(modelName, &ghostObject) : nullptr;
    if (!model) {
        engine::Log::Error("the ghost's character model " + modelName + " is missing");
        // The holder object already exists at this point, so it is destroyed rather than left
        // empty in the scene.
        world.Destroy(ghostObject);
        return nullptr;
    }
    model->SetActive(false);
    auto& ghost = ghostObject.AddComponent<GhostRunner>();
    ghost.track = track;
    ghost.runner = &runner;
    ghost.flow = &flow;
    ghost.camera = &camera;
    ghost.model = model;
    // The model was switched off above, so the searches here pass true to include inactive
    // objects.
    const std::vector<engine::Animator*> animators = model->GetComponentsInChildren<engine::Animator>(true);
    ghost.animator = animators.empty() ? nullptr : animators.front();
    ghost.pictures = model->GetComponentsInChildren<engine::SpriteRenderer>(true);
    for (engine::SpriteRenderer* picture : ghost.pictures) picture->sortingOrder = kSortingOrder;

    using namespace ui_widgets;
    engine::GameObject& tag = Element(world, "GhostName", hud, kBottomLeft, {}, {260, 30});
    // With the pivot at the middle of the lower edge, placing the tag sets where its bottom centre
    // sits, and the 260-wide box extends 130 to either side.
    engine::RectTransform::Of(tag).pivot = {0.5f, 0};
    LabelStyle small;
    small.fontSize = 20;
    small.bold = true;
    small.ellipsis = true;
    small.color = {1, 1, 1, 0.85f};
    ghost.nameLabel = &Label(world, "Text", tag, kCentre, {}, {260, 30}, name, small);
    ghost.nameTag = &engine::RectTransform::Of(tag);
    ghost.canvas = hud.GetComponentInParent<engine::Canvas>();
    tag.SetActive(false);
    return &ghost;
}
