/*
 * Turns a route and its values into a request that is ready to send. The address comes first, then
 * the time-out, then the values, which are paired with the route's parameter names purely by
 * position. A GET grows its address pair by pair, while a POST keeps the bare route address and
 * carries the pairs in its form.
 */
#include "game/online/server_request.h"

#include "engine/log/log.h"
#include "engine/net/percent_encoding.h"

std::string ServerRequest::url(std::string_view root, std::string_view target) {
    std::string address;
    // The 3 is the length of "?r=", so the text is allocated once.
    address.reserve(root.size() + 3 + target.size());
    address.append(root);
    address.append("?r=");
    address.append(target);
    return address;
}

void ServerRequest::AddGetParam(engine::HttpRequest& request, std::string_view key, std::string_view value) {
    std::string address = request.url();
    // "&" is right even for the first parameter, because url() has already opened the query with
    // "?r=". The key goes in as it stands.
    address.push_back('&');
    address.append(key);
    address.push_back('=');
    address.append(engine::PercentEncode(value));
    request.SetUrl(std::move(address));
}

namespace {

// The route's time-out; a count of values that differs from the route's is a programming error, logged.
void PrepareFor(engine::HttpRequest& request, const ServerRoute& route, std::size_t values) {
    if (route.hasTimeout) request.SetTimeout(ServerRoute::kTimeoutSeconds);
    if (values != route.params.size())
        engine::Log::Error("route " + std::string(route.route) + " takes " + std::to_string(route.params.size()) +
                           " parameters, not " + std::to_string(values));
}

}  // namespace

engine::HttpRequest ServerRequest::Create(std::string_view root, const ServerRoute& route,
                                          std::initializer_list<std::string_view> values,
                                          std::string_view routeValue) {
    std::string target(route.route);
    // Encoded here because url() appends its target unchanged: "friend/avatar&idx=" with "12"
    // becomes "?r=friend/avatar&idx=12".
    if (!routeValue.empty()) target.append(engine::PercentEncode(routeValue));
    engine::HttpRequest request = engine::HttpRequest::Get(url(root, target));
    request.SetMethod(engine::HttpRequest::Method::Get);
    PrepareFor(request, route, values.size());
    std::size_t i = 0;
    for (std::string_view value : values) {
        // Surplus values have no name and are dropped; with too few values the last names are
        // simply not sent.
        if (i >= route.params.size()) break;
        AddGetParam(request, route.params[i++], value);
    }
    return request;
}

engine::HttpRequest ServerRequest::CreateForm(std::string_view root, const ServerRoute& route,
                                              std::initializer_list<std::string_view> values) {
    engine::HttpRequest request = engine::HttpRequest::Post(url(root, route.route));
    PrepareFor(request, route, values.size());
    std::size_t i = 0;
    for (std::string_view value : values) {
        if (i >= route.params.size()) break;
        // Unlike in a GET, the value is handed over without percent-encoding.
        request.AddFormField(std::string(route.params[i++]), std::string(value));
    }
    return request;
}

const std::string& ServerRequest::SelectRoot(const std::string& realServerRoot, const std::string& debugServerRoot,
                                             bool isDebugOnBuild, bool isDebugOnEditor, bool runningInEditor) {
    const bool useDebug = runningInEditor ? isDebugOnEditor : isDebugOnBuild;
    // The result refers to one of the two arguments, so it must not outlive that string.
    return useDebug ? debugServerRoot : realServerRoot;
}
