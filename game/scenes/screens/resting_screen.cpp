/*
 * Times how long a screen goes without input, a popup or its own busy state, and hands the
 * renderer a slowdown of 1, 2 or 3. RestlessPopup keeps a count in a service of the world, which
 * RestingScreen reads on each Update. The first popup creates that service, so Shown takes a
 * missing one as zero.
 */
#include "game/scenes/screens/resting_screen.h"

#include "engine/input/input.h"
#include "engine/render/render_system.h"

namespace {

// How many popups are shown, per world.
struct ShownPopups : engine::WorldService {
    int count = 0;
};

ShownPopups& PopupsOf(engine::World& world) {
    if (auto* popups = world.FindService<ShownPopups>()) return *popups;
    return world.AddService<ShownPopups>();
}

}  // namespace

void RestingScreen::Update() {
    const engine::Input* input = world().FindService<engine::Input>();
    const bool touched = input && (input->touchCount() > 0 || input->anyKeyDown() || !input->inputString().empty());
    if (touched || RestlessPopup::Shown(world()) > 0 || (busy && busy())) {
        quiet_ = 0;
    } else {
        quiet_ += world().time().unscaledDeltaTime;
    }
    // The longer limit is tested first: 40 quiet seconds pass both defaults and must give 3.
    Rest(quiet_ >= deepRestAfterSeconds ? 3 : quiet_ >= restAfterSeconds ? 2 : 1);
}

void RestingScreen::OnDisable() {
    quiet_ = 0;
    Rest(1);
}

void RestingScreen::Rest(int slowdown) {
    if (auto* render = world().FindService<engine::RenderSystem>()) render->SetRest(slowdown);
}

void RestlessPopup::OnEnable() {
    ++PopupsOf(world()).count;
    counted_ = true;
}

void RestlessPopup::OnDisable() {
    // Pairs each decrement with an earlier increment, so the count can't fall below zero.
    if (!counted_) return;
    --PopupsOf(world()).count;
    counted_ = false;
}

int RestlessPopup::Shown(const engine::World& world) {
    const auto* popups = world.FindService<ShownPopups>();
    return popups ? popups->count : 0;
}
