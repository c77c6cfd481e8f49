/*
 * Runs HTTP requests on libcurl's multi interface without blocking the frame. Start builds a
 * transfer from a request's state and adds it to active_; Poll moves all transfers on, then takes
 * each finished one out, releases its handles and records the outcome. libcurl holds raw pointers
 * into the state, so the shared pointer in active_ has to keep it alive until Release has detached
 * the transfer.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "engine/log/log.h"
#include "engine/net/percent_encoding.h"

namespace engine {
namespace {

void GlobalInit() {
    static std::once_flag once;
    // libcurl's global setup is done once per process, however many clients are created.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& state = *static_cast<HttpRequest::State*>(user);
    // A body past the request's limit ends the transfer (curl reports a write error: a network error).
    if (state.maxBodyBytes > 0 && state.body.size() + size * count > state.maxBodyBytes) return 0;
    state.body.append(data, size * count);
    return size * count;
}

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

std::string EncodeFields(const std::vector<HttpRequest::State::FormField>& fields) {
    std::string body;
    for (const auto& f : fields) {
        // The body is empty only before the first field, since each field adds at least its '='.
        // Two fields give "a=1&b=2".
        if (!body.empty()) body.push_back('&');
        body += PercentEncode(f.name);
        body.push_back('=');
        body += PercentEncode(f.value);
    }
    return body;
}

}  // namespace

HttpClient::HttpClient() {
    GlobalInit();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Copies of the requests may outlive the client: finish them and cut their link to it.
    auto active = std::move(active_);
    for (auto& state : active) {
        Release(*state);
        if (!state->Done()) state->Finish(HttpResult::NetworkError, 0, "Request aborted");
    }
    // Comes last, because each Release above still removes its transfer from this handle.
    curl_multi_cleanup(Multi(multi_));
}

void HttpClient::Start(const std::shared_ptr<HttpRequest::State>& state) {
    CURL* easy = curl_easy_init();
    if (!easy || !multi_) {
        if (easy) curl_easy_cleanup(easy);
        state->Finish(HttpResult::NetworkError, 0, "Cannot start a request");
        return;
    }
    state->transfer = easy;
    state->client = this;
    state->body.clear();

    curl_easy_setopt(easy, CURLOPT_URL, state->url.c_str());
    // Lets Poll get from a finished transfer back to its request.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, state.get());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The second list is needed as well: it governs the addresses that redirects lead to, so a
    // reply cannot switch the transfer to another scheme.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 32L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "floebolt");
    // A server's certificate must be valid and name the host: a bad one ends the request as a network error.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, state.get());
    // A time-out of 10 becomes 10000 ms for the whole transfer; 0 sets no limit here.
    if (state->timeoutSeconds > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 1000L * state->timeoutSeconds);

    if (state->method == HttpRequest::Method::Post) {
        // One file is enough to switch the whole form to multipart, and the plain fields then
        // travel as parts too. A GET sends neither fields nor files.
        if (!state->files.empty()) {
            curl_mime* mime = curl_mime_init(easy);
            for (const auto& f : state->fields) {
                curl_mimepart* part = curl_mime_addpart(mime);
                curl_mime_name(part, f.name.c_str());
                curl_mime_data(part, f.value.data(), f.value.size());
            }
            for (const auto& f : state->files) {
                curl_mimepart* part = curl_mime_addpart(mime);
                curl_mime_name(part, f.name.c_str());
                curl_mime_filename(part, f.fileName.c_str());
                curl_mime_type(part, f.contentType.c_str());
                curl_mime_data(part, f.bytes.data(), f.bytes.size());
            }
            state->mime = mime;
            curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
        } else {
            // libcurl does not copy this buffer, so the string lives in the state and must stay
            // unchanged until Release clears it.
            state->encodedFields = EncodeFields(state->fields);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, state->encodedFields.c_str());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(state->encodedFields.size()));
        }
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    // The state is not in active_ yet, so on failure only the handles need to be given back.
    if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
        Release(*state);
        state->Finish(HttpResult::NetworkError, 0, "Cannot start a request");
        return;
    }
    active_.push_back(state);
}

// Detaches the transfer before freeing it, and frees the multipart body only once no transfer uses
// it. Cleared pointers make a second call skip both. It sets no result; that is left to the
// callers.
void HttpClient::Release(HttpRequest::State& state) {
    if (state.transfer) {
        CURL* easy = static_cast<CURL*>(state.transfer);
        curl_multi_remove_handle(Multi(multi_), easy);
        curl_easy_cleanup(easy);
        state.transfer = nullptr;
    }
    if (state.mime) {
        curl_mime_free(static_cast<curl_mime*>(state.mime));
        state.mime = nullptr;
    }
    state.encodedFields.clear();
    state.client = nullptr;
}

// The caller must hold its own reference to the state, since the erase may drop the client's.
// HttpRequest::Abort does, and sets the result afterwards.
void HttpClient::Abort(HttpRequest::State& state) {
    Release(state);
    std::erase_if(active_, [&](const auto& s) { return s.get() == &state; });
}

void HttpClient::Poll() {
    if (active_.empty()) return;
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        // The result and status are read now because the message does not outlive the removal of
        // its transfer in Release.
        const CURLcode code = message->data.result;
        HttpRequest::State* raw = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);

        auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& s) { return s.get() == raw; });
        if (it == active_.end()) continue;
        // This copy keeps the state alive after the erase, which may drop the last other
        // reference.
        std::shared_ptr<HttpRequest::State> state = *it;
        active_.erase(it);
        Release(*state);

        // A transport failure outranks the status: a 200 reply cut off by the body limit ends as
        // NetworkError with code 200. A complete 404 reply is an HttpError and keeps its body.
        if (code != CURLE_OK) {
            state->Finish(HttpResult::NetworkError, status, curl_easy_strerror(code));
        } else if (status >= 400) {
            state->Finish(HttpResult::HttpError, status, "HTTP/1.1 " + std::to_string(status));
        } else {
            state->Finish(HttpResult::Success, status, std::string());
        }
    }
}

void HttpClient::WaitForActivity(int milliseconds) {
    if (active_.empty()) return;
    int events = 0;
    // Returns early when a transfer has activity. The Poll after it completes finished requests
    // within this same call.
    curl_multi_poll(Multi(multi_), nullptr, 0, milliseconds, &events);
    Poll();
}

}  // namespace engine
