// Scene objects: a name, activation, a place in the hierarchy, a transform, and the components it owns.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class GameObject {
public:
    GameObject(World& world, std::string name, ObjectHandle handle);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::string_view tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int layer = 0;

    World& world() const { return world_; }
    ObjectHandle handle() const { return handle_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs OnEnable / OnDisable on every component whose live state changes in this subtree; deactivation
    // stops the routines hosted there.
    void SetActive(bool value);
    // False once Destroy was called on it or an ancestor; such an object gets no more hooks but OnDestroy.
    bool alive() const { return !destroyed_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Makes room for `count` children, so that pooled objects parented here later allocate nothing.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    // Keeps the world position when worldPositionStays, as engines do.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    GameObject* FindChild(std::string_view name) const;  // direct children only; "a/b" walks a path
    GameObject& root();

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // This object and its descendants, depth first; inactive ones too when includeInactive.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        for (auto* child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Component;

    void Attach(std::unique_ptr<Component> component);
    // Brings the cached activation and every component's live state of this subtree in line.
    void RefreshActivation();
    void SetLive(Component& c, bool live, bool stopRoutines);

    World& world_;
    std::string name_;
    std::string tag_;
    ObjectHandle handle_;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool destroyHooksRun_ = false;
    bool survivesSceneLoad_ = false;
};

// Shows or hides an optional scene reference: nothing happens when it is not set.
inline void SetActive(GameObject* object, bool value) {
    if (object) object->SetActive(value);
}

template <class T>
T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }

template <class T>
WeakRef<T>::WeakRef(T* component)
    : owner_(component ? component->gameObject().handle() : ObjectHandle{}), pointer_(component) {}

}  // namespace engine
