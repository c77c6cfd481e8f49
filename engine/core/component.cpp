/*
 * Keeps a component's live state in step with its enabled flag and passes routine calls to the
 * world. The base Update and LateUpdate only clear their own wants flag and mark the world's list
 * idle, so an override should not call them.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const { return live_; }

void Component::Update() {
    wantsUpdate_ = false;
    if (world_) world_->updaterIdle_ = true;
}

void Component::LateUpdate() {
    wantsLateUpdate_ = false;
    if (world_) world_->lateUpdaterIdle_ = true;
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Before Awake only the flag is stored; GameObject reads it when it wakes the component and
    // decides then whether OnEnable runs.
    const bool live = value && awoken_ && owner_->activeInHierarchy() && owner_->alive();
    // Disabling a component leaves its routines running; only deactivation or destruction ends them.
    if (live != live_) owner_->SetLive(*this, live, false);
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!owner_->alive() || !owner_->activeInHierarchy()) {
        Log::Warning("routine not started: object '" + owner_->name() + "' is inactive");
        return 0;
    }
    return world().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { world().routines().Stop(id); }
void Component::StopAllRoutines() { world().routines().StopAllOf(*this); }

}  // namespace engine
