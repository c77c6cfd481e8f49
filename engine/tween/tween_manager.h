// Owns every tween of a world and advances them once per frame, in the order they were started.
//
// Tweens are keyed by their target object: Kill / Complete act on all tweens of one target, and a tween
// whose target dies ends silently. A tween started before the manager's LateFrame pass takes its first
// step in that pass; one started during the pass (from a completion callback) or later in the frame
// takes it in the next frame. Start values are read when a tween begins, after its delay.
//
// Records are pooled: once the pool has grown to the number of tweens alive at once, starting a tween
// whose callbacks fit std::function's small buffer (two pointers) and stepping all of them allocate nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_setup.h"

namespace engine {

class TweenManager : public WorldService {
public:
    explicit TweenManager(World& world, std::size_t reserve = 64);
    ~TweenManager() override;

    TweenHandle Start(TweenSetup setup);

    // Ends every tween of the target; with complete, each first jumps to its end and runs its callback.
    void Kill(ObjectHandle target, bool complete = false);
    void Kill(const GameObject& target, bool complete = false) { Kill(target.handle(), complete); }
    void Complete(ObjectHandle target) { Kill(target, true); }
    void KillAll();

    std::size_t activeCount() const;
    std::size_t CountOf(ObjectHandle target) const;

    // A dead target's tweens end in the next pass (or at once when killed or completed): they hold only its
    // handle, so there is nothing to drop when an object is freed, and a scene load costs no search.
    void LateFrame() override;

private:
    friend class TweenHandle;

    enum class State : std::uint8_t { Free, Running, Ended };
    struct Record {
        TweenSetup setup;
        std::uint64_t id = 0;
        std::uint32_t slot = 0;
        State state = State::Free;
        bool begun = false;  // start and end values are fixed
        double elapsed = 0;  // seconds since start, delay included
        TweenValue start{};
        TweenValue end{};
    };
    struct OrderEntry {
        std::uint32_t slot;
        std::uint64_t id;
    };

    Record* Find(std::uint32_t slot, std::uint64_t id);
    const Record* Find(std::uint32_t slot, std::uint64_t id) const;
    void Advance(Record& r, float deltaTime);
    void Begin(Record& r);
    void Apply(Record& r, float eased, float linear);
    // Applies the end value, ends the tween and runs its callback.
    void Finish(Record& r);
    void End(Record& r);
    void CompleteRecord(Record& r);
    // The handle's Kill and Complete: one record, then the ended ones are reclaimed.
    void KillOne(Record& r, bool complete);
    // Returns ended records to the free list once no tween code is running.
    void Reclaim();
    bool TargetAlive(const Record& r) const;
    TweenValue ReadCurrent(Record& r);
    Transform* TargetTransform(const Record& r) const;

    World& world_;
    std::vector<std::unique_ptr<Record>> records_;  // stable addresses: callbacks may start tweens
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> endedSlots_;
    std::vector<OrderEntry> order_;  // start order; entries of ended tweens are swept after a pass
    int depth_ = 0;                  // > 0 while the pass or a tween callback runs
};

}  // namespace engine
