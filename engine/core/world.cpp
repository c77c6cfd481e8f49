/*
 * Runs the frames of a world and carries its objects from creation to release. Destroy only marks
 * an object and counts it in pendingDestroy_; FlushDestroyed later runs the hooks, lets the
 * services drop their references, and frees the memory, so pointers taken during a frame hold
 * until its end. Component hooks may create, list or destroy things while a pass runs, which is
 * why the passes walk their lists by index up to a count taken beforehand. Scene loads wait in
 * pendingScene_ until the frame is over.
 */
#include "engine/core/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include "engine/log/log.h"

namespace engine {
namespace {
World* gCurrent = nullptr;
}

World::World(std::uint64_t seed) : random_(seed), routines_(*this) {
    static std::atomic<std::uint32_t> worlds{0};
    // Ids start at 1, so a default handle, whose world is 0, resolves in no world.
    id_ = ++worlds;
    gCurrent = this;
}

World::~World() {
    // Must come before the services go: the flush inside it still calls their OnObjectDestroyed.
    Shutdown();
    // Services go in reverse order of registration, after every object is gone.
    while (!services_.empty()) services_.pop_back();
    if (gCurrent == this) gCurrent = nullptr;
}

World& World::Current() {
    if (!gCurrent) {
        Log::Error("no world: World::Current() was called with no world alive");
        std::abort();
    }
    return *gCurrent;
}
bool World::HasCurrent() { return gCurrent != nullptr; }
void World::MakeCurrent() { gCurrent = this; }

// The numbers are shared by all worlds and given out on a service type's first use, so a type has
// the same slot index in each world, and a world's slot table may hold null gaps.
std::size_t World::NextServiceId() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void World::MissingService(const char* typeName) {
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free as the deleter. A status other
    // than 0 means there is no readable name, and the raw one is logged.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(typeName, nullptr, nullptr, &status),
                                                    std::free);
    Log::Error(std::string("missing service: the world has no ") + (status == 0 ? readable.get() : typeName) +
               " (add it with AddService before anything asks for it)");
    std::abort();
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        // A reused slot keeps the generation FlushDestroyed raised when it was freed, so handles
        // to its former object do not match the new one.
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    auto owned = std::make_unique<GameObject>(*this, std::move(name), ObjectHandle{index, slots_[index].generation, id_});
    GameObject& o = *owned;
    slots_[index].object = &o;
    objects_.push_back(std::move(owned));
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        o.activeInHierarchy_ = parent->activeInHierarchy_;
        // Destroy has already walked a dying parent's children, so a child added afterwards must
        // be marked here, or it would outlive its parent.
        if (!parent->alive()) Destroy(o);
    }
    return o;
}

GameObject* World::Resolve(ObjectHandle h) const {
    // Example: a handle with index 3 and generation 1 stops matching once that object is freed, as
    // slot 3 then stands at generation 2.
    if (h.world != id_ || h.index >= slots_.size() || slots_[h.index].generation != h.generation) return nullptr;
    GameObject* o = slots_[h.index].object;
    return o && o->alive() ? o : nullptr;
}

void World::Destroy(GameObject& object) {
    // An object is counted once however often it is destroyed; FlushDestroyed takes it off the
    // count once, and its loop ends only at 0. The check also ends the recursion at children
    // already marked.
    if (object.destroyed_) return;
    object.destroyed_ = true;
    ++pendingDestroy_;
    for (auto& c : object.components_) {
        c->ownerDestroyed_ = true;
        routines_.StopAllOf(*c);
    }
    for (auto* child : object.children_) Destroy(*child);
}

// The mark goes on the root because LoadSceneNow asks only the root, so the whole tree is kept
// together.
void World::DontDestroyOnLoad(GameObject& object) { object.root().survivesSceneLoad_ = true; }

GameObject* World::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->alive() && o->activeInHierarchy() && o->name() == name) return o.get();
    return nullptr;
}

void World::RegisterScene(int buildIndex, SceneBuilder builder) {
    for (auto& [index, b] : scenes_)
        if (index == buildIndex) {
            b = std::move(builder);
            return;
        }
    scenes_.emplace_back(buildIndex, std::move(builder));
}

bool World::HasScene(int buildIndex) const {
    return std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.first == buildIndex; });
}

void World::LoadScene(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Log::Error("scene " + std::to_string(buildIndex) + " is not registered");
        return;
    }
    // Only notes the request: a later one in the same frame replaces it, while an unregistered
    // index leaves it as it was.
    pendingScene_ = buildIndex;
}

void World::LoadSceneNow(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Log::Error("scene " + std::to_string(buildIndex) + " is not registered");
        return;
    }
    MakeCurrent();
    for (auto& o : objects_)
        if (!o->root().survivesSceneLoad_) Destroy(*o);
    // The old objects are freed before the builder runs, so their OnDestroy hooks come before
    // anything of the new scene exists.
    FlushDestroyed();
    BuildScene(buildIndex);
}

void World::BuildScene(int buildIndex) {
    for (auto& [index, builder] : scenes_)
        if (index == buildIndex) {
            activeScene_ = buildIndex;
            ++sceneLoads_;
            builder(*this);
            OnSceneLoaded.Invoke(buildIndex);
            return;
        }
}

void World::RunStarts() {
    // Start may add components; those queue behind and start next frame.
    const std::size_t count = startQueue_.size();
    if (count == 0) return;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = startQueue_[i];
        // Entries handled are nulled rather than erased, so the indices hold while Start appends.
        // With 3 queued and 2 added during the pass, the final erase leaves those 2.
        startQueue_[i] = nullptr;
        c->queuedForStart_ = false;
        if (!c->owner_->alive() || !c->live_ || c->started_) continue;
        // Set before the call, so a component queued again from within its own Start is skipped
        // next time.
        c->started_ = true;
        c->Start();
    }
    std::erase(startQueue_, nullptr);
}

void World::RunUpdates(bool late) { RunUpdatePass(late ? lateUpdaters_ : updaters_, late); }

namespace {
constexpr std::size_t kPrefetchAhead = 4;  // components
}  // namespace

void World::RunUpdatePass(std::vector<Component*>& list, bool late) {
    const std::size_t count = list.size();  // components listed during the pass update from the next frame
    // One loop for each hook, so the hook's choice is not made again for every component.
    const auto pass = [&](auto lateHook) {
        bool dropped = false;
        const auto one = [&dropped](Component* c) {
            // The component's own copy of its owner's flag: the owner is one more cache line per component.
            if (!c->live_ || c->ownerDestroyed_) {
                dropped = true;
                return;
            }
            if (!c->started_) return;
            if constexpr (decltype(lateHook)::value) {
                c->LateUpdate();
            } else {
                c->Update();
            }
        };
        // The list is read by index each time: a hook may list new components, which can move it.
        std::size_t i = 0;
        // With 10 components, this loop runs 0 to 5 and prefetches 4 to 9; the plain loop below
        // finishes 6 to 9, where nothing lies far enough ahead.
        for (; i + kPrefetchAhead < count; ++i) {
            // Components live apart on the heap and each update starts with a wait for its first lines: ask
            // for those of the ones a few places on while this one runs.
            const char* ahead = reinterpret_cast<const char*>(list[i + kPrefetchAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            one(list[i]);
        }
        for (; i < count; ++i) one(list[i]);
        return dropped;
    };
    // The flag is cleared before the pass and read after it, so it tells only of hooks run in this
    // pass. The list is swept only if a component was found dark or a hook reported itself idle.
    bool& idle = late ? lateUpdaterIdle_ : updaterIdle_;
    idle = false;
    const bool dark = late ? pass(std::true_type{}) : pass(std::false_type{});
    const bool drop = dark || idle;
    idle = false;
    if (!drop) return;
    // Dark components leave both lists (they come back through ListForUpdates); components that do not
    // override the hook leave for good.
    std::erase_if(list, [late](Component* c) {
        const bool idle = late ? !c->wantsLateUpdate_ : !c->wantsUpdate_;
        const bool dark = !c->live_ || c->ownerDestroyed_;
        if (!idle && !dark) return false;
        (late ? c->inLateUpdateList_ : c->inUpdateList_) = false;
        return true;
    });
}

void World::FlushDestroyed() {
    if (pendingDestroy_ == 0) return;
    // Hooks first, for every dying object, while all of them still exist; OnDestroy may destroy more.
    while (pendingDestroy_ > 0) {
        // The outer loop repeats because an OnDestroy may mark an object this walk has already
        // passed.
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            GameObject* o = objects_[i].get();
            if (!o->destroyed_ || o->destroyHooksRun_) continue;
            o->destroyHooksRun_ = true;
            --pendingDestroy_;
            // All the object's components go dark before the first OnDestroy, so no OnDestroy
            // meets a sibling that is still live.
            for (std::size_t j = 0; j < o->components_.size(); ++j) {
                Component& c = *o->components_[j];
                if (c.live_) o->SetLive(c, false, true);
            }
            for (std::size_t j = 0; j < o->components_.size(); ++j) {
                Component& c = *o->components_[j];
                // Stopped again although Destroy did so, since a hook may have started a routine
                // in between.
                routines_.StopAllOf(c);
                if (c.awoken_) c.OnDestroy();
            }
            for (auto& s : services_) s->OnObjectDestroyed(*o);
        }
    }
    // The queues hold plain pointers, so dying components must leave them before the objects are
    // freed at the end.
    auto dying = [](Component* c) { return c->ownerDestroyed_; };
    std::erase_if(startQueue_, dying);
    std::erase_if(updaters_, dying);
    std::erase_if(lateUpdaters_, dying);
    for (auto& o : objects_) {
        if (!o->destroyed_) continue;
        Slot& slot = slots_[o->handle_.index];
        slot.object = nullptr;
        // On overflow the generation skips 0, which is kept for handles that name nothing.
        if (++slot.generation == 0) slot.generation = 1;
        freeSlots_.push_back(o->handle_.index);
        // A dying parent needs no tidying, since its child list goes with it. Reading parent_ is
        // valid here because no object is freed before the last line.
        if (o->parent_ && !o->parent_->destroyed_) std::erase(o->parent_->children_, o.get());
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

void World::Step() {
    MakeCurrent();
    inFrame_ = true;
    time_.Advance();
    for (auto& s : services_) s->BeginFrame();
    RunStarts();
    RunUpdates(false);
    for (auto& s : services_) s->AfterUpdate();
    routines_.Resume(RoutineScheduler::Pass::Update);
    for (auto& s : services_) s->LateFrame();
    RunUpdates(true);
    routines_.Resume(RoutineScheduler::Pass::EndOfFrame);
    for (auto& s : services_) s->EndFrame();
    FlushDestroyed();
    inFrame_ = false;
    if (pendingScene_ >= 0) {
        const int scene = pendingScene_;
        // Cleared before the load, so a LoadScene called by the new scene's builder is kept for
        // the end of the next Step.
        pendingScene_ = -1;
        LoadSceneNow(scene);
    }
}

void World::BroadcastApplicationFocus(bool focused) {
    // Objects created by a handler are not told. Whether the object is alive is asked again for
    // each component, as a handler may destroy its own object midway.
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* o = objects_[i].get();
        for (std::size_t j = 0; j < o->components_.size(); ++j)
            if (o->alive() && o->components_[j]->live_) o->components_[j]->OnApplicationFocus(focused);
    }
}

void World::Shutdown() {
    // Hooks run by the flush may use World::Current, which must then give this world.
    MakeCurrent();
    routines_.StopEverything();
    for (auto& o : objects_) Destroy(*o);
    FlushDestroyed();
}

}  // namespace engine
