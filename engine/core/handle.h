// Weak references to objects: a slot index and a generation, resolved through the world's slot table.
#pragma once

#include <cstdint>

namespace engine {

class GameObject;

struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object
    std::uint32_t world = 0;       // the world that made it: a handle never resolves in another world

    // The object, or null once it is destroyed (or marked for destruction).
    GameObject* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    constexpr bool operator==(const ObjectHandle&) const = default;
};

// A component pointer that knows when its object has died.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* component);  // defined in game_object.h, where GameObject is complete

    T* Get() const { return owner_.Get() ? pointer_ : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    ObjectHandle owner_;
    T* pointer_ = nullptr;
};

}  // namespace engine
