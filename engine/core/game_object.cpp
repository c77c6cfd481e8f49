/*
 * Drives activation through the object tree and turns it into component hooks. Attach, SetActive
 * and SetParent lead to SetLive, which switches a component on or off and runs OnEnable or
 * OnDisable. An object is active when its own flag and its parent's cached state both are, so a
 * change is passed down from parent to child. Components are owned here, children only pointed to.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

GameObject* ObjectHandle::Get() const {
    return generation != 0 && World::HasCurrent() ? World::Current().Resolve(*this) : nullptr;
}

GameObject::GameObject(World& world, std::string name, ObjectHandle handle)
    : world_(world), name_(std::move(name)), handle_(handle), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> owned) {
    Component& c = *owned;
    c.owner_ = this;
    c.world_ = &world_;
    c.ownerDestroyed_ = destroyed_;
    components_.push_back(std::move(owned));
    if (destroyed_) return;
    if (!activeInHierarchy_) return;  // Awake waits for the first activation, as engines do
    c.awoken_ = true;
    c.Awake();
    // Awake may have disabled the component, deactivated the object or already made it live
    // through SetEnabled, so all is checked again and OnEnable does not run twice.
    if (c.enabled_ && activeInHierarchy_ && !destroyed_ && !c.live_) SetLive(c, true, false);
}

void GameObject::SetLive(Component& c, bool live, bool stopRoutines) {
    // Set before the hooks, so a SetEnabled call inside OnEnable or OnDisable compares with the
    // new state.
    c.live_ = live;
    if (live) {
        if (!c.started_) world_.QueueStart(c);
        world_.ListForUpdates(c);
        c.OnEnable();
    } else {
        if (stopRoutines) world_.routines().StopAllOf(c);
        c.OnDisable();
    }
}

void GameObject::RefreshActivation() {
    const bool active = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    activeInHierarchy_ = active;
    if (!destroyed_) {
        // Hooks may add components or children: walk by index and re-read sizes.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (activeInHierarchy_ && !c.awoken_) {
                c.awoken_ = true;
                c.Awake();
            }
            const bool live = activeInHierarchy_ && c.enabled_ && c.awoken_ && !destroyed_;
            // Going dark here also stops the component's routines, while SetEnabled passes false
            // and keeps them.
            if (live != c.live_) SetLive(c, live, !live);
        }
    }
    // Children come last because each reads this object's activeInHierarchy_.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActivation();
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    RefreshActivation();
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before relinking, while the old parent still applies.
    const Vector3 worldPosition = transform_.position();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    transform_.Moved();
    if (worldPositionStays) transform_.SetPosition(worldPosition);
    RefreshActivation();
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* child : at->children_)
            if (child->alive() && child->name_ == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        at = next;
        // For "a/b" the first pass finds "a" and leaves "b"; the second finds "b" and leaves
        // nothing, which ends the loop. An empty path gives this object itself.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

}  // namespace engine
