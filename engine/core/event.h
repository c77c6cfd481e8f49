// Typed callback lists: managers raise events, others subscribe in Awake/Start and unsubscribe in OnDestroy.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using EventToken = std::uint64_t;

template <class... Args>
class Event {
public:
    EventToken Subscribe(std::function<void(Args...)> callback) {
        EventToken token = ++lastToken_;
        handlers_.push_back({token, std::move(callback)});
        return token;
    }

    // Safe while the event is being raised: the entry is emptied now and swept after the raise.
    void Unsubscribe(EventToken token) {
        for (auto& h : handlers_) {
            if (h.token == token) {
                h.token = 0;
                h.callback = nullptr;
            }
        }
        if (raising_ == 0) Sweep();
    }

    // Handlers added while raising are called from the next raise on.
    void Invoke(Args... args) {
        ++raising_;
        const std::size_t count = handlers_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (handlers_[i].token != 0) handlers_[i].callback(args...);
        }
        if (--raising_ == 0) Sweep();
    }

    std::size_t size() const {
        std::size_t n = 0;
        for (auto& h : handlers_) n += h.token != 0;
        return n;
    }
    void Clear() {
        for (auto& h : handlers_) h.token = 0, h.callback = nullptr;
        if (raising_ == 0) Sweep();
    }

private:
    struct Handler {
        EventToken token;
        std::function<void(Args...)> callback;
    };
    void Sweep() { std::erase_if(handlers_, [](const Handler& h) { return h.token == 0; }); }

    std::vector<Handler> handlers_;
    EventToken lastToken_ = 0;
    int raising_ = 0;
};

}  // namespace engine
