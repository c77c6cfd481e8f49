// The engine's HTTP client: a world service that moves every request in flight on once per frame, on the
// main thread, without threads of its own (libcurl's multi interface underneath). Replies therefore
// arrive at the start of a frame, before Update and routines run.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/net/http_request.h"

namespace engine {

class HttpClient : public WorldService {
public:
    HttpClient();
    // Requests still in flight end as network errors.
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void BeginFrame() override { Poll(); }

    // Moves the transfers on without blocking and completes the finished ones.
    void Poll();
    // Blocks up to `milliseconds` until a transfer has something to do, then polls. For tests and tools that
    // drive a world in a loop; never called from a frame.
    void WaitForActivity(int milliseconds);
    std::size_t inFlight() const { return active_.size(); }

private:
    friend class HttpRequest;
    void Start(const std::shared_ptr<HttpRequest::State>& state);
    void Abort(HttpRequest::State& state);
    void Release(HttpRequest::State& state);

    void* multi_ = nullptr;
    std::vector<std::shared_ptr<HttpRequest::State>> active_;
};

}  // namespace engine
