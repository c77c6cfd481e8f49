// Trigger contacts of a world: after every Update pass, finds the colliders that began to overlap and
// tells both sides once through OnTriggerEnter(Collider&).
//
// Only pairs with a moving side are looked for: every collider attached to a Rigidbody (on its object or
// an ancestor) against every other live collider. Colliders are kept sorted by their left edge, so a moving
// collider checks only the short run of colliders whose x range can reach it (the stage is long and thin).
// An overlap that starts is delivered once, to the live components of the collider's object and of its
// rigidbody's object (when that is another object), on both sides; it is delivered again only after the
// pair has separated. A collider that stops being live drops out and its pairs are forgotten.
// Steady-state frames allocate nothing: every list is kept and reused. The colliders' transforms report
// their moves (Transform::WatchMoves), so only the boxes that moved are taken again and checked for order:
// a long stage of still boxes costs nothing per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/world.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld : public WorldService {
public:
    explicit PhysicsWorld(World& world, std::size_t reserve = 4096);
    ~PhysicsWorld() override;

    // Called by colliders as they become live and stop being live.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    // Called by rigidbodies as they become live and stop being live: colliders look up their body again.
    void RigidbodiesChanged();
    void BodyLive(Rigidbody& body, bool live);
    // Collider::FindRigidbody's answer, asking only the objects that hold a live body of this world.
    Rigidbody* BodyOf(const Collider& collider) const;

    std::size_t colliderCount() const;
    std::size_t contactCount() const { return contacts_.size(); }  // overlapping pairs after the last step
    bool AreTouching(const Collider& a, const Collider& b) const;

    void AfterUpdate() override;
    void OnObjectDestroyed(GameObject& object) override;

private:
    struct Entry {
        Collider* collider;  // null once removed; swept at the next step
        Rigidbody* body;
        std::uint64_t serial;  // breaks ties of equal left edges in registration order
        float minX, maxX, minY, maxY, width;
        bool fresh;  // added since the last step: its bounds are still to be taken
    };
    struct Contact {
        Collider* mover;  // the side attached to a rigidbody: told first
        Collider* other;
    };

    void Refresh();
    void TakeBounds(Entry& e);
    bool InOrderAround(std::size_t i) const;
    static bool Before(const Entry& a, const Entry& b) {
        return a.minX < b.minX || (a.minX == b.minX && a.serial < b.serial);
    }
    void FindOverlaps();
    void Deliver(Collider& self, Collider& other);
    static void Notify(GameObject& object, Collider& other);
    static bool KeyLess(const Contact& x, const Contact& y);

    World& world_;
    std::vector<Entry> entries_;        // sorted by minX after Refresh
    std::vector<Rigidbody*> bodies_;    // the live rigidbodies (a handful: the hero's)
    std::vector<Collider*> movers_;     // the colliders with a body, listed again when bodies or colliders change
    std::vector<std::size_t> moverIndexes_;  // their entries this step, in stage order
    std::vector<Transform*> moved_;     // colliders' transforms that moved since the last step
    std::vector<std::size_t> retaken_;  // scratch: entries whose bounds were taken this step
    std::vector<Contact> contacts_;     // overlapping at the last step, sorted by KeyLess
    std::vector<Contact> found_;        // scratch: overlapping now
    std::vector<Contact> entering_;     // scratch: started overlapping now, in the order found
    std::uint64_t nextSerial_ = 0;
    std::size_t addedSinceStep_ = 0;
    std::size_t firstAdded_ = 0;        // the entry of the first of those
    bool narrowerDue_ = false;          // a box as wide as the widest left
    std::size_t removed_ = 0;
    float widest_ = 0;                  // at least the widest collider, for the start of a moving collider's scan
    bool bodiesChanged_ = false;        // a collider's rigidbody changed: the movers are listed again
};

}  // namespace engine
