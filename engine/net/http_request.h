// One HTTP request of the game: built (address, method, time-out, form), sent through the world's
// HttpClient, then read (status, error kind, text, bytes). A value handle: copies share one request.
//
//   HttpRequest request = HttpRequest::Get(address);
//   request.SetTimeout(10);
//   co_await request.Send();                 // inside a routine; resumes once the request is done
//   if (request.isNetworkError()) ...
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/routine/routine.h"

namespace engine {

class HttpClient;

enum class HttpResult {
    InProgress,    // not sent yet, or in flight
    Success,       // a reply with a status below 400
    HttpError,     // a reply with an error status (400 and up)
    NetworkError,  // no complete reply: unreachable, refused, timed out, aborted, no client
};

class HttpRequest {
public:
    enum class Method { Get, Post };

    HttpRequest();  // an empty GET request
    static HttpRequest Get(std::string url);
    static HttpRequest Post(std::string url);  // fields of the form travel in the body

    // ---- building (before Send)
    const std::string& url() const;
    void SetUrl(std::string url);
    Method method() const;
    void SetMethod(Method method);
    int timeout() const;  // whole seconds for the whole transfer; 0 = none
    void SetTimeout(int seconds);
    // The largest body taken; a longer one ends the request as a network error. 0 = no limit.
    std::size_t maxBodyBytes() const;
    void SetMaxBodyBytes(std::size_t bytes);
    // A POST sends its fields URL-encoded, or as multipart form data when a file part is present.
    void AddFormField(std::string name, std::string value);
    void AddFormFile(std::string name, std::string fileName, std::string bytes,
                     std::string contentType = "application/octet-stream");

    // ---- sending
    // Hands the request to the HttpClient of the current world; a world without one, or a second Send,
    // ends the request at once as a network error.
    HttpRequest& Send();
    HttpRequest& Send(HttpClient& client);
    // Ends a request in flight now, as a network error.
    void Abort();

    // ---- results (meaningful once isDone)
    bool isSent() const;
    bool isDone() const;
    HttpResult result() const;
    bool isHttpError() const;
    bool isNetworkError() const;
    long responseCode() const;         // 0 when no reply came
    const std::string& error() const;  // a short description of the failure; empty on success
    const std::string& text() const;   // the body as received
    std::span<const std::uint8_t> bytes() const;

    // What a routine waits on; see also `co_await request`.
    const Waitable& waitable() const;

    struct Awaiter;
    Awaiter operator co_await() const;

    // The request's shared state; the client fills it. Not for game code.
    struct State;

private:
    friend class HttpClient;
    explicit HttpRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

struct HttpRequest::State : Waitable {
    struct FormField {
        std::string name;
        std::string value;
    };
    struct FilePart {
        std::string name;
        std::string fileName;
        std::string bytes;
        std::string contentType;
    };

    bool Done() const override { return result != HttpResult::InProgress; }
    void Finish(HttpResult outcome, long code, std::string description);

    std::string url;
    Method method = Method::Get;
    int timeoutSeconds = 0;
    std::size_t maxBodyBytes = 0;
    std::vector<FormField> fields;
    std::vector<FilePart> files;

    bool sent = false;
    HttpResult result = HttpResult::InProgress;
    long responseCode = 0;
    std::string error;
    std::string body;

    // Owned by the client while in flight.
    HttpClient* client = nullptr;
    void* transfer = nullptr;   // the transfer handle
    void* mime = nullptr;       // multipart body, when files are sent
    std::string encodedFields;  // URL-encoded body, kept alive for the transfer
};

// Keeps the request alive while the routine waits on it; resumes it in the frame after it is done.
struct HttpRequest::Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return state->Done(); }
    void await_suspend(Routine::Handle routine) { WaitFor(*state).await_suspend(routine); }
    void await_resume() const noexcept {}
};

inline HttpRequest::Awaiter HttpRequest::operator co_await() const { return Awaiter{state_}; }

}  // namespace engine
