// The request conventions of the game server: one root address, the route after "?r=", then the route's
// parameters as "&name=value" with each value percent-encoded, and the route's time-out.
#pragma once

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/net/http_request.h"
#include "game/online/server_route.h"

class ServerRequest {
public:
    // root + "?r=" + target; a target may carry a further pair ("friend/avatar&idx=12").
    static std::string url(std::string_view root, std::string_view target);

    // The request's address becomes its old address + "&" + key + "=" + the percent-encoded value.
    static void AddGetParam(engine::HttpRequest& request, std::string_view key, std::string_view value);
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    static void AddGetParam(engine::HttpRequest& request, std::string_view key, T value) {
        AddGetParam(request, key, std::string_view(std::to_string(value)));
    }

    // A GET on url(root, route) with the route's time-out and `values` appended under the route's
    // parameter names in order (a count that differs from the route's is a programming error: logged, and
    // the pairs that match are appended). `routeValue` follows routes that end in "=" (percent-encoded).
    // Not sent yet.
    static engine::HttpRequest Create(std::string_view root, const ServerRoute& route,
                                      std::initializer_list<std::string_view> values = {},
                                      std::string_view routeValue = {});
    // The same as a POST whose URL-encoded form body carries the parameters (for values too long for an
    // address, such as a run's recording).
    static engine::HttpRequest CreateForm(std::string_view root, const ServerRoute& route,
                                          std::initializer_list<std::string_view> values);

    // The root a request goes to: inside the editor `isDebugOnEditor` decides, elsewhere `isDebugOnBuild`;
    // the deciding switch picks the debug root. The desktop game is a device build, not the editor.
    static const std::string& SelectRoot(const std::string& realServerRoot, const std::string& debugServerRoot,
                                         bool isDebugOnBuild, bool isDebugOnEditor, bool runningInEditor = false);
};
