// The world: owns the scene objects, the clocks, the routines and the engine services, and runs frames.
//
// One frame (one logic step of Time::fixedStep):
//   time advances -> services' BeginFrame (input) -> Start of new components -> Update
//   -> services' AfterUpdate (trigger contacts) -> routines -> services' LateFrame (tweens) -> LateUpdate
//   -> end-of-frame routines -> services' EndFrame -> deferred destruction -> a requested scene load.
// Objects created during a frame get their first Update in the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/random/random.h"
#include "engine/routine/routine.h"
#include "engine/time/time.h"

namespace engine {

// An engine facility the world advances (input, physics, tweens, audio…). Hooks run in registration order.
class WorldService {
public:
    virtual ~WorldService() = default;
    virtual void BeginFrame() {}
    virtual void AfterUpdate() {}
    virtual void LateFrame() {}
    virtual void EndFrame() {}
    // An object is about to be freed: drop every reference to it.
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
};

class World {
public:
    using SceneBuilder = std::function<void(World&)>;

    explicit World(std::uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world whose frame is running, or the most recently made one. Game code reaches the engine here.
    static World& Current();
    static bool HasCurrent();
    void MakeCurrent();

    // ---- objects
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Deferred: the object and its children get no hooks from now on and are freed at the end of the frame.
    void Destroy(GameObject& object);
    // Keeps the object's root (and so the object) across scene loads.
    void DontDestroyOnLoad(GameObject& object);
    GameObject* Find(std::string_view name) const;  // a live, active object by name
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (!o->alive() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (!o->alive() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (auto& c : o->components())
                if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        }
        return out;
    }
    std::size_t objectCount() const { return objects_.size(); }
    // Every object in creation order (destroyed ones stay until the end of the frame), for engine passes
    // that walk the scene, such as drawing. Create or destroy no object while walking it.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    GameObject* Resolve(ObjectHandle handle) const;
    std::uint32_t id() const { return id_; }

    // ---- scenes, addressed by build number
    void RegisterScene(int buildIndex, SceneBuilder builder);
    bool HasScene(int buildIndex) const;
    // Takes effect at the end of the frame: objects not kept across loads are destroyed, then the builder runs.
    void LoadScene(int buildIndex);
    // Loads at once; for start-up, outside a frame.
    void LoadSceneNow(int buildIndex);
    int activeScene() const { return activeScene_; }
    int sceneLoadCount() const { return sceneLoads_; }
    Event<int> OnSceneLoaded;

    // ---- clocks and randomness
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    WallClock& clock() { return clock_; }
    Random& random() { return random_; }
    RoutineScheduler& routines() { return routines_; }

    // ---- services
    template <class T>
    T& AddService(std::unique_ptr<T> service) {
        T& ref = *service;
        const std::size_t id = ServiceId<T>();
        if (serviceSlots_.size() <= id) serviceSlots_.resize(id + 1, nullptr);
        serviceSlots_[id] = service.get();
        services_.push_back(std::move(service));
        return ref;
    }
    template <class T, class... Args>
    T& AddService(Args&&... args) { return AddService(std::make_unique<T>(std::forward<Args>(args)...)); }
    template <class T>
    T* FindService() const {
        const std::size_t id = ServiceId<T>();
        return id < serviceSlots_.size() ? static_cast<T*>(serviceSlots_[id]) : nullptr;
    }
    // A service the caller cannot do without: a missing one is a set-up fault, reported with its type and
    // ended at once rather than dereferenced.
    template <class T>
    T& Get() const {
        if (T* service = FindService<T>()) return *service;
        MissingService(typeid(T).name());
    }

    // ---- frames
    void Step();          // one logic frame
    void Step(int frames) { for (int i = 0; i < frames; ++i) Step(); }
    bool inFrame() const { return inFrame_; }
    // Tells every live component that the application gained or lost focus.
    void BroadcastApplicationFocus(bool focused);
    // Destroys everything (OnDisable and OnDestroy run); the world is empty afterwards.
    void Shutdown();

private:
    friend class Component;
    friend class GameObject;

    static std::size_t NextServiceId();
    [[noreturn]] static void MissingService(const char* typeName);
    template <class T>
    static std::size_t ServiceId() {
        static const std::size_t id = NextServiceId();
        return id;
    }

    // Only live components wait for Start; one that goes dark first is queued again when it comes back.
    void QueueStart(Component& c) {
        if (c.queuedForStart_) return;
        c.queuedForStart_ = true;
        startQueue_.push_back(&c);
    }
    // Live components are listed for the update passes, in the order they went live; a component that goes
    // dark is dropped at the next pass, so parked pools cost nothing per frame.
    void ListForUpdates(Component& c) {
        if (c.wantsUpdate_ && !c.inUpdateList_) {
            c.inUpdateList_ = true;
            updaters_.push_back(&c);
        }
        if (c.wantsLateUpdate_ && !c.inLateUpdateList_) {
            c.inLateUpdateList_ = true;
            lateUpdaters_.push_back(&c);
        }
    }
    void RunUpdatePass(std::vector<Component*>& list, bool late);
    void RunStarts();
    void RunUpdates(bool late);
    void FlushDestroyed();
    void BuildScene(int buildIndex);

    struct Slot {
        GameObject* object = nullptr;
        std::uint32_t generation = 1;
    };

    Time time_;
    WallClock clock_;
    Random random_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Component*> startQueue_;
    // Live components that may override Update / LateUpdate; see ListForUpdates.
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<std::unique_ptr<WorldService>> services_;
    std::vector<WorldService*> serviceSlots_;
    std::vector<std::pair<int, SceneBuilder>> scenes_;
    std::uint32_t id_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    int sceneLoads_ = 0;
    std::size_t pendingDestroy_ = 0;
    // A component's own hook said it has nothing to do (the base Update or LateUpdate ran): the pass then
    // drops the idle ones, without asking each component after its call.
    bool updaterIdle_ = false;
    bool lateUpdaterIdle_ = false;
    bool inFrame_ = false;
};

// Shorthands for game code.
inline Time& GameTime() { return World::Current().time(); }

}  // namespace engine
