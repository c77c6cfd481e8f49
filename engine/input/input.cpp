/*
 * Raw events are only queued when they arrive, and BeginFrame turns them into the touches and key
 * flags of the frame, so readers see one fixed state until the next BeginFrame. It first drops
 * what lasts a single frame, then runs each queued event through ApplyTouch or ApplyKey. An event
 * whose finger or key has already settled this frame returns to the queue. Typed text goes through
 * its own pair of buffers and is not deferred.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {
namespace {
constexpr std::size_t kExpectedFingers = 16;
constexpr std::size_t kExpectedEvents = 128;
}  // namespace

Input::Input() {
    touches_.reserve(kExpectedFingers);
    settledFingers_.reserve(kExpectedFingers);
    queue_.reserve(kExpectedEvents);
    applying_.reserve(kExpectedEvents);
    pendingText_.reserve(64);
    frameText_.reserve(64);
}

void Input::BeginTouch(int fingerId, Vector2 position) { queue_.push_back({EventKind::Begin, fingerId, position, Key::None}); }
void Input::MoveTouch(int fingerId, Vector2 position) { queue_.push_back({EventKind::Move, fingerId, position, Key::None}); }
void Input::EndTouch(int fingerId, Vector2 position) { queue_.push_back({EventKind::End, fingerId, position, Key::None}); }
void Input::CancelTouch(int fingerId) { queue_.push_back({EventKind::Cancel, fingerId, {}, Key::None}); }

void Input::KeyDown(Key key, bool repeat) {
    // Count would index one past the per-key arrays, so it must not reach ApplyKey.
    if (key == Key::None || key == Key::Count) return;
    // Editing keys go into the text at once, so they keep their order with the typed characters.
    if (key == Key::Backspace) pendingText_.push_back(kBackspaceChar);
    if (key == Key::Return) pendingText_.push_back(kReturnChar);
    if (!repeat) queue_.push_back({EventKind::KeyDown, 0, {}, key});
}

void Input::KeyUp(Key key) {
    if (key == Key::None || key == Key::Count) return;
    queue_.push_back({EventKind::KeyUp, 0, {}, key});
}

void Input::TypeText(std::string_view utf8) { pendingText_.append(utf8); }

const Touch& Input::GetTouch(int index) const {
    // An index out of range gets this shared placeholder with finger -1 instead of a read past the
    // list.
    static const Touch none{-1, {}, {}, TouchPhase::Canceled};
    return index >= 0 && index < touchCount() ? touches_[static_cast<std::size_t>(index)] : none;
}

const Touch* Input::FindTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

Touch* Input::Find(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool Input::FingerBlocked(int fingerId) const {
    return std::find(settledFingers_.begin(), settledFingers_.end(), fingerId) != settledFingers_.end();
}

void Input::BlockFinger(int fingerId) {
    if (!FingerBlocked(fingerId)) settledFingers_.push_back(fingerId);
}

void Input::BeginFrame() {
    // Last frame's ended touches go; the others stand still until an event moves them.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Settled marks last one frame; clearing them gives the deferred events their turn below.
    settledFingers_.clear();
    pressed_.fill(false);
    released_.fill(false);
    keySettled_.fill(false);
    anyPressed_ = false;
    frameText_.swap(pendingText_);
    // After the swap this buffer holds the previous frame's text, which would otherwise show up
    // again.
    pendingText_.clear();

    // Events that would hide a phase of this frame wait, in order, for the next one.
    applying_.swap(queue_);
    queue_.clear();
    // Deferred events go into queue_ while applying_ is walked, so the loop never grows its own
    // vector. Begin, End, Begin of one finger queued together show Began in this frame, Ended in
    // the next and a new Began in the third.
    for (const RawEvent& e : applying_) {
        const bool isKey = e.kind == EventKind::KeyDown || e.kind == EventKind::KeyUp;
        if ((isKey ? ApplyKey(e) : ApplyTouch(e)) == Outcome::Deferred) queue_.push_back(e);
    }
    applying_.clear();
}

Input::Outcome Input::ApplyTouch(const RawEvent& e) {
    // Later events of a blocked finger all wait, moves included, so their order is kept.
    if (FingerBlocked(e.fingerId)) return Outcome::Deferred;
    Touch* t = Find(e.fingerId);
    switch (e.kind) {
    case EventKind::Begin:
        if (t) {
            // A second begin without an end (a lost event): the finger is still down, so it moves.
            RawEvent move = e;
            move.kind = EventKind::Move;
            return ApplyTouch(move);
        }
        touches_.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
        BlockFinger(e.fingerId);
        return Outcome::Applied;
    case EventKind::Move:
        if (!t) return Outcome::Ignored;
        // Several moves in one frame add up: x from 10 to 15 to 12 gives 5 - 3 = 2. The delta
        // needs the old position, so position is set last.
        t->deltaPosition = t->deltaPosition + (e.position - t->position);
        t->phase = TouchPhase::Moved;  // even back to where it was: a replay of the frame must match
        t->position = e.position;
        return Outcome::Applied;
    case EventKind::End:
    case EventKind::Cancel:
        if (!t) return Outcome::Ignored;
        if (e.kind == EventKind::End) {
            t->deltaPosition = t->deltaPosition + (e.position - t->position);
            t->position = e.position;
            t->phase = TouchPhase::Ended;
        } else {
            // A cancel carries no position, so the touch keeps its last one.
            t->phase = TouchPhase::Canceled;
        }
        // The ended touch stays listed for this frame, and a new Begin of the same finger waits
        // until BeginFrame has erased it.
        BlockFinger(e.fingerId);
        return Outcome::Applied;
    default:
        return Outcome::Ignored;
    }
}

Input::Outcome Input::ApplyKey(const RawEvent& e) {
    const std::size_t k = Index(e.key);
    // This test must come before the held_ test. With down, up, down queued together, the second
    // down would otherwise find the key held and be dropped, and the deferred up would then leave
    // the key released.
    if (keySettled_[k]) return Outcome::Deferred;
    const bool down = e.kind == EventKind::KeyDown;
    if (held_[k] == down) return Outcome::Ignored;  // a repeat down, or an up without a down
    held_[k] = down;
    (down ? pressed_ : released_)[k] = true;
    anyPressed_ = anyPressed_ || down;
    keySettled_[k] = true;
    return Outcome::Applied;
}

}  // namespace engine
