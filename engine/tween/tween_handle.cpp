/*
 * Resolves a slot and id to a live record anew on each call, through the current world's manager,
 * so a handle stores no pointer that could dangle. Setters write straight into the record's setup,
 * which the manager reads while stepping. With no world, no manager, or an id that no longer
 * matches its slot, the lookup gives null and the call does nothing.
 */
#include "engine/tween/tween_handle.h"

#include <utility>

#include "engine/core/world.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

TweenManager* CurrentManager() { return World::HasCurrent() ? World::Current().FindService<TweenManager>() : nullptr; }

}  // namespace

TweenSetup* TweenHandle::Setup() const {
    TweenManager* m = CurrentManager();
    if (!m) return nullptr;
    TweenManager::Record* r = m->Find(slot_, id_);
    // An ended record keeps its id until Reclaim clears it, so the state must be checked too.
    // Inside its own completion callback a tween's handle is therefore already inactive.
    return r && r->state == TweenManager::State::Running ? &r->setup : nullptr;
}

bool TweenHandle::IsActive() const { return Setup() != nullptr; }

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (TweenSetup* s = Setup()) s->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (TweenSetup* s = Setup()) s->delay = seconds;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    if (TweenSetup* s = Setup()) {
        // The manager takes a positive count as finite, so a stored 0 would repeat forever; Start
        // applies the same correction.
        s->loops = loops == 0 ? 1 : loops;
        s->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::SetUnscaled(bool unscaled) const {
    if (TweenSetup* s = Setup()) s->unscaled = unscaled;
    return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
    // Begin reads this flag once, when the end value is fixed; changing it after that has no
    // effect.
    if (TweenSetup* s = Setup()) s->relative = relative;
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    if (TweenSetup* s = Setup()) s->onComplete = std::move(callback);
    return *this;
}

void TweenHandle::Kill() const {
    TweenManager* m = CurrentManager();
    if (!m) return;
    if (TweenManager::Record* r = m->Find(slot_, id_); r && r->state == TweenManager::State::Running)
        m->KillOne(*r, false);
}

void TweenHandle::Complete() const {
    TweenManager* m = CurrentManager();
    if (!m) return;
    if (TweenManager::Record* r = m->Find(slot_, id_); r && r->state == TweenManager::State::Running)
        m->KillOne(*r, true);
}

}  // namespace engine
