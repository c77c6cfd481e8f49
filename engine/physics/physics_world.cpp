#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

// Above this many new colliders in one frame a full sort beats inserting them one by one.
constexpr std::size_t kBulkAdd = 64;

std::pair<const Collider*, const Collider*> Key(const Collider* a, const Collider* b) {
    return std::less<const Collider*>{}(a, b) ? std::pair{a, b} : std::pair{b, a};
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world, std::size_t reserve) : world_(world) {
    entries_.reserve(reserve);
    movers_.reserve(16);
    moverIndexes_.reserve(16);
    contacts_.reserve(64);
    found_.reserve(64);
    entering_.reserve(64);
    moved_.reserve(reserve);
    retaken_.reserve(reserve);
    bodies_.reserve(16);
    // Bodies that turned live before this service existed.
    for (Rigidbody* body : world.FindObjectsOfType<Rigidbody>())
        if (body->isActiveAndEnabled()) bodies_.push_back(body);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& e : entries_)
        if (e.collider) {
            e.collider->physics_ = nullptr;
            e.collider->transform().UnwatchMoves();
        }
}

bool PhysicsWorld::KeyLess(const Contact& x, const Contact& y) {
    return Key(x.mover, x.other) < Key(y.mover, y.other);
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.physics_ == this) return;
    Rigidbody* body = BodyOf(collider);
    collider.attachedRigidbody_ = body;
    collider.physics_ = this;
    collider.physicsIndex_ = entries_.size();
    if (addedSinceStep_ == 0) firstAdded_ = entries_.size();
    if (body) bodiesChanged_ = true;
    const float far = std::numeric_limits<float>::infinity();
    entries_.push_back({&collider, body, nextSerial_++, far, far, far, far, 0, true});
    collider.transform().WatchMoves(moved_);
    ++addedSinceStep_;
}

void PhysicsWorld::Remove(Collider& collider) {
    if (collider.physics_ != this) return;
    Entry& e = entries_[collider.physicsIndex_];
    if (e.collider == &collider) {
        if (e.body) bodiesChanged_ = true;
        if (e.width >= widest_) narrowerDue_ = true;
        e.collider = nullptr;
        e.body = nullptr;
        ++removed_;
    }
    collider.physics_ = nullptr;
    collider.transform().UnwatchMoves();
    // Its pairs are forgotten, so meeting again after reactivation is a new contact. The entering list may
    // be walked right now (a contact's handler hid the collider): its entries are blanked, not erased.
    std::erase_if(contacts_, [&](const Contact& c) { return c.mover == &collider || c.other == &collider; });
    for (auto& c : entering_)
        if (c.mover == &collider || c.other == &collider) c = {nullptr, nullptr};
}

void PhysicsWorld::RigidbodiesChanged() {
    bodiesChanged_ = true;
    for (auto& e : entries_) {
        if (!e.collider) continue;
        e.body = BodyOf(*e.collider);
        e.collider->attachedRigidbody_ = e.body;
    }
}

void PhysicsWorld::BodyLive(Rigidbody& body, bool live) {
    std::erase(bodies_, &body);
    if (live) bodies_.push_back(&body);
    RigidbodiesChanged();
}

Rigidbody* PhysicsWorld::BodyOf(const Collider& collider) const {
    if (bodies_.empty()) return nullptr;
    // Walking up is pointer compares; only the object found is searched, in component order, as the
    // full lookup does (several bodies on one object answer the first live one).
    for (const GameObject* o = &collider.gameObject(); o; o = o->parent())
        for (const Rigidbody* body : bodies_)
            if (&body->gameObject() == o) {
                for (auto& c : o->components())
                    if (auto* found = ComponentAs<Rigidbody>(c.get()); found && found->isActiveAndEnabled()) return found;
            }
    return nullptr;
}

std::size_t PhysicsWorld::colliderCount() const { return entries_.size() - removed_; }

bool PhysicsWorld::AreTouching(const Collider& a, const Collider& b) const {
    const Contact probe{const_cast<Collider*>(&a), const_cast<Collider*>(&b)};
    return std::binary_search(contacts_.begin(), contacts_.end(), probe, KeyLess);
}

void PhysicsWorld::AfterUpdate() {
    Refresh();
    FindOverlaps();
    // Handlers may hide or show colliders (an eaten pickup): a blanked contact is skipped, and a contact stops
    // being delivered as soon as either side drops out.
    for (std::size_t i = 0; i < entering_.size(); ++i) {
        if (!entering_[i].mover) continue;
        Deliver(*entering_[i].mover, *entering_[i].other);
        if (!entering_[i].mover) continue;
        Deliver(*entering_[i].other, *entering_[i].mover);
    }
    entering_.clear();
}

void PhysicsWorld::OnObjectDestroyed(GameObject& object) {
    bool hadBody = false;
    for (auto& c : object.components()) {
        if (auto* collider = dynamic_cast<Collider*>(c.get())) Remove(*collider);
        if (ComponentAs<Rigidbody>(c.get())) hadBody = true;
    }
    if (hadBody) RigidbodiesChanged();
}

void PhysicsWorld::TakeBounds(Entry& e) {
    const Rect b = e.collider->worldBounds();
    // A broken transform must not break the ordering: its box is parked where nothing reaches it.
    if (std::isnan(b.x) || std::isnan(b.y) || std::isnan(b.width) || std::isnan(b.height)) {
        const float far = std::numeric_limits<float>::infinity();
        e.minX = e.maxX = e.minY = e.maxY = far;
        e.width = 0;
        return;
    }
    e.minX = b.x;
    e.maxX = b.xMax();
    e.minY = b.y;
    e.maxY = b.yMax();
    e.width = b.width;
}

bool PhysicsWorld::InOrderAround(std::size_t i) const {
    return (i == 0 || !Before(entries_[i], entries_[i - 1])) &&
           (i + 1 >= entries_.size() || !Before(entries_[i + 1], entries_[i]));
}

void PhysicsWorld::Refresh() {
    bool narrower = narrowerDue_;  // a box that may have been the widest left or shrank: the widest is found again
    narrowerDue_ = false;
    // Bounds first, while every entry is still where its collider's index says (removals only blanked
    // theirs). Only the boxes of transforms that moved are taken again.
    retaken_.clear();
    for (Transform* moved : moved_) {
        moved->MoveSeen();
        // Each of this world's colliders on the object watches it once: the walk stops when all are found.
        // Nearly every collider is a box, told by its type alone.
        std::uint32_t left = moved->watchCount();
        for (auto& c : moved->gameObject().components()) {
            if (left == 0) break;
            Collider* collider = ComponentAs<BoxCollider>(c.get());
            if (!collider) collider = dynamic_cast<Collider*>(c.get());
            if (!collider || collider->physics_ != this) continue;
            --left;
            Entry& e = entries_[collider->physicsIndex_];
            if (e.fresh) continue;
            const float width = e.width;
            TakeBounds(e);
            narrower |= e.width < width && width >= widest_;
            widest_ = std::max(widest_, e.width);
            retaken_.push_back(collider->physicsIndex_);
        }
    }
    moved_.clear();
    // Indexes from here on are taken again: entries after a removed one shift, added ones travel.
    std::size_t firstShifted = entries_.size();
    if (addedSinceStep_ > 0) {
        firstShifted = firstAdded_;
        for (std::size_t i = firstAdded_; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (!e.fresh || !e.collider) continue;
            e.fresh = false;
            TakeBounds(e);
            widest_ = std::max(widest_, e.width);
        }
    }
    const bool removed = removed_ > 0;
    if (removed) {
        const auto first = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.collider == nullptr; });
        firstShifted = std::min(firstShifted, static_cast<std::size_t>(first - entries_.begin()));
        entries_.erase(std::remove_if(first, entries_.end(), [](const Entry& e) { return e.collider == nullptr; }),
                       entries_.end());
        removed_ = 0;
    }
    if (narrower) {
        widest_ = 0;
        for (const Entry& e : entries_) widest_ = std::max(widest_, e.width);
    }
    // The order is by left edge, then registration: with nothing added or removed, it can only break next
    // to a box that moved.
    bool ordered = addedSinceStep_ == 0 && !removed;
    for (std::size_t i = 0; ordered && i < retaken_.size(); ++i) ordered = InOrderAround(retaken_[i]);
    std::size_t travelledFrom = entries_.size();
    std::size_t travelledTo = 0;
    if (addedSinceStep_ > kBulkAdd) {
        std::sort(entries_.begin(), entries_.end(), Before);
        firstShifted = 0;
    } else if (!ordered) {
        // Nearly sorted from the last frame: only the few that moved past a neighbour travel.
        for (std::size_t i = 1; i < entries_.size(); ++i) {
            if (!Before(entries_[i], entries_[i - 1])) continue;
            const Entry moving = entries_[i];
            std::size_t j = i;
            for (; j > 0 && Before(moving, entries_[j - 1]); --j) entries_[j] = entries_[j - 1];
            entries_[j] = moving;
            travelledFrom = std::min(travelledFrom, j);
            travelledTo = std::max(travelledTo, i + 1);
        }
    }
    addedSinceStep_ = 0;
    if (firstShifted < entries_.size()) {
        travelledFrom = std::min(travelledFrom, firstShifted);
        travelledTo = entries_.size();
    }
    for (std::size_t i = travelledFrom; i < travelledTo; ++i) entries_[i].collider->physicsIndex_ = i;
    if (bodiesChanged_) {
        movers_.clear();
        for (const Entry& e : entries_)
            if (e.body) movers_.push_back(e.collider);
        bodiesChanged_ = false;
    }
    // The movers in stage order, as the scan below has always met them.
    moverIndexes_.clear();
    for (const Collider* mover : movers_) moverIndexes_.push_back(mover->physicsIndex_);
    std::sort(moverIndexes_.begin(), moverIndexes_.end());
}

void PhysicsWorld::FindOverlaps() {
    found_.clear();
    const std::less<const Collider*> addressLess;
    for (const std::size_t d : moverIndexes_) {
        const Entry& mover = entries_[d];
        // An object destroyed this frame gets no more hooks; its colliders leave when it is freed.
        if (!mover.collider->gameObject().alive()) continue;
        // Nothing that starts further left than the widest collider can reach this one.
        const float scanFrom = mover.minX - widest_;
        auto it = std::lower_bound(entries_.begin(), entries_.end(), scanFrom,
                                   [](const Entry& e, float x) { return e.minX < x; });
        for (std::size_t j = static_cast<std::size_t>(it - entries_.begin());
             j < entries_.size() && entries_[j].minX < mover.maxX; ++j) {
            if (j == d) continue;
            const Entry& other = entries_[j];
            if (other.body == mover.body) continue;                                  // parts of one body
            if (other.body && !addressLess(mover.collider, other.collider)) continue;  // two movers: once
            if (!mover.collider->isTrigger && !other.collider->isTrigger) continue;
            if (other.maxX > mover.minX && other.minY < mover.maxY && mover.minY < other.maxY &&
                other.collider->gameObject().alive())
                found_.push_back({mover.collider, other.collider});
        }
    }
    entering_.clear();
    for (const Contact& c : found_)
        if (!std::binary_search(contacts_.begin(), contacts_.end(), c, KeyLess)) entering_.push_back(c);
    std::sort(found_.begin(), found_.end(), KeyLess);
    contacts_.swap(found_);
}

void PhysicsWorld::Deliver(Collider& self, Collider& other) {
    GameObject& own = self.gameObject();
    Rigidbody* body = self.attachedRigidbody();
    GameObject* bodyObject = body ? &body->gameObject() : nullptr;
    Notify(own, other);
    if (bodyObject && bodyObject != &own && self.physics_ == this && other.physics_ == this) Notify(*bodyObject, other);
}

void PhysicsWorld::Notify(GameObject& object, Collider& other) {
    if (!object.alive() || !object.activeInHierarchy()) return;
    // By index: a handler may add components.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        if (c.isActiveAndEnabled()) c.OnTriggerEnter(other);
    }
}

}  // namespace engine
