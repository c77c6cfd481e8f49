// The base of every behaviour: hooks called by the world, and routines hosted by the component.
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/routine/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class World;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const { return *world_; }

    bool enabled() const { return enabled_; }
    // Calls OnEnable / OnDisable when the change makes the component live or not live.
    void SetEnabled(bool value);
    // Enabled and on an object active in the hierarchy: the state in which hooks run.
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent() const;

    // Runs the routine at once up to its first wait; it then resumes each frame until it ends, is stopped,
    // or this component's object is destroyed or deactivated.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

protected:
    Component() = default;

    // Hooks. None of them may read the wall clock for game timing: use the world's Time, which pauses.
    virtual void Awake() {}     // once, when the object is first active (at AddComponent if it already is)
    virtual void OnEnable() {}  // each time the component becomes active and enabled (after Awake)
    virtual void Start() {}     // once, before the first Update of the component
    // Every frame while active and enabled. Components that do not override it are dropped from the
    // world's update list after the first call, so idle components cost nothing per frame.
    virtual void Update();
    // Every frame, after all Updates, routines and tweens; the same rule as Update.
    virtual void LateUpdate();
    virtual void OnDisable() {}   // when it stops being active and enabled, and before OnDestroy
    virtual void OnDestroy() {}   // at the end of the frame in which its object was destroyed
public:
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}

private:
    friend class GameObject;
    friend class World;

    GameObject* owner_ = nullptr;
    World* world_ = nullptr;  // the owner's world, kept here: read by many components every frame
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable has run without a matching OnDisable
    bool ownerDestroyed_ = false;  // the owner's destroyed flag, kept here for the update passes' sake
    bool queuedForStart_ = false;
    bool wantsUpdate_ = true;
    bool wantsLateUpdate_ = true;
    bool inUpdateList_ = false;  // live components are listed; dark ones leave at the next pass
    bool inLateUpdateList_ = false;
};

// The component as a T, or null: dynamic_cast's answer. For a final T only the exact type can match, so
// comparing the type is enough, at a fraction of the cost of a failed cast (lookups walk many components).
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_final_v<T>) {
        return c && typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace engine
