/*
 * Implements the request handle, whose copies all work on one shared state. Setters fill that
 * state, Send marks it as sent and passes it to a client, and the getters read what the client
 * left there. A request goes out once: the sent flag is never cleared, so another request needs a
 * new object.
 */
#include "engine/net/http_request.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"

namespace engine {

// Setting the result is what makes Done() true and so lets a waiting routine go on. The body is
// left alone, so a failed request may still hold the part that arrived.
void HttpRequest::State::Finish(HttpResult outcome, long code, std::string description) {
    result = outcome;
    responseCode = code;
    error = std::move(description);
}

HttpRequest::HttpRequest() : state_(std::make_shared<State>()) {}

HttpRequest HttpRequest::Get(std::string url) {
    HttpRequest request;
    request.state_->url = std::move(url);
    return request;
}

HttpRequest HttpRequest::Post(std::string url) {
    HttpRequest request = Get(std::move(url));
    request.state_->method = Method::Post;
    return request;
}

const std::string& HttpRequest::url() const { return state_->url; }
void HttpRequest::SetUrl(std::string url) { state_->url = std::move(url); }
HttpRequest::Method HttpRequest::method() const { return state_->method; }
void HttpRequest::SetMethod(Method method) { state_->method = method; }
int HttpRequest::timeout() const { return state_->timeoutSeconds; }
// Negative values become 0, which means no time-out.
void HttpRequest::SetTimeout(int seconds) { state_->timeoutSeconds = seconds < 0 ? 0 : seconds; }
std::size_t HttpRequest::maxBodyBytes() const { return state_->maxBodyBytes; }
void HttpRequest::SetMaxBodyBytes(std::size_t bytes) { state_->maxBodyBytes = bytes; }

void HttpRequest::AddFormField(std::string name, std::string value) {
    state_->fields.push_back({std::move(name), std::move(value)});
}

void HttpRequest::AddFormFile(std::string name, std::string fileName, std::string bytes, std::string contentType) {
    state_->files.push_back({std::move(name), std::move(fileName), std::move(bytes), std::move(contentType)});
}

namespace {

// An address as the log may show it: parameter values can be credentials (a session key, a password), so
// only the path and a leading route pair ("?r=player/login") are kept.
std::string LoggableAddress(const std::string& url) {
    const auto query = url.find('?');
    if (query == std::string::npos) return url;
    // For example "/api?r=player/login&key=1" is logged as "/api?r=player/login", while
    // "/api?key=1" is logged as "/api".
    if (url.compare(query + 1, 2, "r=") != 0) return url.substr(0, query);
    return url.substr(0, url.find('&', query));
}

}  // namespace

HttpRequest& HttpRequest::Send() {
    HttpClient* client = World::HasCurrent() ? World::Current().FindService<HttpClient>() : nullptr;
    if (!client) {
        // A request already sent, perhaps through a client passed in directly, keeps its state and
        // outcome.
        if (!state_->sent) {
            state_->sent = true;
            Log::Error("HTTP request without an HTTP client: " + LoggableAddress(state_->url));
            state_->Finish(HttpResult::NetworkError, 0, "No HTTP client");
        }
        return *this;
    }
    return Send(*client);
}

HttpRequest& HttpRequest::Send(HttpClient& client) {
    // A second call only logs a warning; the first transfer goes on undisturbed, or its result
    // stays.
    if (state_->sent) {
        Log::Warning("HTTP request sent twice: " + LoggableAddress(state_->url));
        return *this;
    }
    // Set before Start, which may finish the request at once when no transfer can be created.
    state_->sent = true;
    client.Start(state_);
    return *this;
}

void HttpRequest::Abort() {
    // The client pointer is set only while a transfer is in flight, and the client's Abort clears
    // it. A request that is already done therefore keeps its result.
    if (state_->client) state_->client->Abort(*state_);
    if (!state_->Done()) state_->Finish(HttpResult::NetworkError, 0, "Request aborted");
}

bool HttpRequest::isSent() const { return state_->sent; }
bool HttpRequest::isDone() const { return state_->Done(); }
HttpResult HttpRequest::result() const { return state_->result; }
bool HttpRequest::isHttpError() const { return state_->result == HttpResult::HttpError; }
bool HttpRequest::isNetworkError() const { return state_->result == HttpResult::NetworkError; }
long HttpRequest::responseCode() const { return state_->responseCode; }
const std::string& HttpRequest::error() const { return state_->error; }
const std::string& HttpRequest::text() const { return state_->body; }

std::span<const std::uint8_t> HttpRequest::bytes() const {
    // A view of the body, not a copy: it is valid only while some handle keeps the state alive and
    // the body does not change.
    return {reinterpret_cast<const std::uint8_t*>(state_->body.data()), state_->body.size()};
}

// The reference does not keep the state alive, whereas the awaiter of `co_await request` holds a
// share of it.
const Waitable& HttpRequest::waitable() const { return *state_; }

}  // namespace engine
