/*
 * Turns board requests into calls on services.boards and sends the returned text back with status
 * 200. Handlers that need parameters read them all first and answer BadRequest before the service
 * is touched; the two list handlers read none. The best and total variants make the same call and
 * differ only in the BoardKind they pass.
 */
#include "server/routes/board_routes.h"

#include <charconv>
#include <optional>

#include "server/services/board_service.h"

namespace server {
namespace {

// The first character must be a digit and from_chars must use up the whole text: "120" gives 120,
// while "", "-5", " 5" and "12x" give none. A number above 2^64 - 1 also gives none, because
// from_chars reports it as out of range.
std::optional<std::uint64_t> Score(const RouteRequest& request, const char* name) {
    const auto text = request.Param(name);
    if (!text || text->empty() || text->front() < '0' || text->front() > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

}  // namespace

RouteReply BoardRoutes::Result(const RouteRequest& request, Services& services) {
    const auto sekey = request.Param("sekey");
    const auto highscore = Score(request, "highscore");
    const auto highdata = request.Param("highdata");
    const auto totalscore = Score(request, "totalscore");
    const auto totaldata = request.Param("totaldata");
    const auto savedata = request.Param("savedata");
    // The recording of the run that set the best; older games send none.
    const auto highlog = request.Param("highlog");
    // `highlog` is left out of this test: when absent, an empty view is passed on, so the service
    // sees absent and empty alike.
    if (!sekey || !highscore || !highdata || !totalscore || !totaldata || !savedata) return RouteReply::BadRequest();
    return RouteReply::Text(services.boards.Result(*sekey, *highscore, *highdata, highlog ? std::string_view(*highlog) : std::string_view(),
                                                   *totalscore, *totaldata, *savedata));
}

RouteReply BoardRoutes::HighRank(const RouteRequest& request, Services& services) {
    const auto sekey = request.Param("sekey");
    if (!sekey) return RouteReply::BadRequest();
    return RouteReply::Text(services.boards.PlayerRank(BoardKind::Best, *sekey));
}

RouteReply BoardRoutes::TotalRank(const RouteRequest& request, Services& services) {
    const auto sekey = request.Param("sekey");
    if (!sekey) return RouteReply::BadRequest();
    return RouteReply::Text(services.boards.PlayerRank(BoardKind::Total, *sekey));
}

RouteReply BoardRoutes::High(const RouteRequest&, Services& services) {
    return RouteReply::Text(services.boards.List(BoardKind::Best));
}

RouteReply BoardRoutes::Total(const RouteRequest&, Services& services) {
    return RouteReply::Text(services.boards.List(BoardKind::Total));
}

}  // namespace server
