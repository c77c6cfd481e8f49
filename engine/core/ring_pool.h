// A ring of pooled components made once and handed out in turn: while the ring is not full, each new item
// is one the caller just made; once it is full, the ring's next item comes round again, its object shown.
// Fill it when the stage is built and running creates nothing. The items are owned by their scene.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

template <class T, int Capacity>
class RingPool {
    static_assert(Capacity > 0, "a ring holds at least one item");

public:
    static constexpr int kCapacity = Capacity;

    bool full() const { return static_cast<int>(items_.size()) >= Capacity; }

    // Keeps an item the caller made while the ring was not full (a null one is not kept). The first one
    // reserves the whole ring, so filling it allocates once and handing out never.
    T* Add(T* item) {
        if (!item || full()) return item;
        if (items_.empty()) items_.reserve(static_cast<std::size_t>(Capacity));
        items_.push_back(item);
        return item;
    }
    // Once the ring is full: its next item, its object activated.
    T& Next() {
        cursor_ = (cursor_ + 1) % Capacity;
        T& item = *items_[static_cast<std::size_t>(cursor_)];
        item.gameObject().SetActive(true);
        return item;
    }

    int cursor() const { return cursor_; }  // the item Next handed out last (0 before the first turn)
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* operator[](std::size_t i) const { return items_[i]; }
    T* back() const { return items_.back(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<T*> items_;
    int cursor_ = 0;
};

}  // namespace engine
