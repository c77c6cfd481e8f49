/*
 * Passes daily-run requests to services.daily. Board also works without a session key, handing on
 * an empty one, while Rank requires it and checks the score and log before calling the service.
 */
#include "server/routes/daily_routes.h"

#include <charconv>

#include "server/services/daily_service.h"

namespace server {

RouteReply DailyRoutes::Board(const RouteRequest& request, Services& services) {
    const auto sekey = request.Param("sekey");
    return RouteReply::Text(services.daily.Board(sekey ? std::string_view(*sekey) : std::string_view()));
}

RouteReply DailyRoutes::Rank(const RouteRequest& request, Services& services) {
    const auto sekey = request.Param("sekey");
    const auto scoreText = request.Param("dailyscore");
    const auto log = request.Param("dailylog");
    if (!sekey) return RouteReply::BadRequest();
    std::optional<std::int64_t> score;
    // An empty "dailyscore" counts as none sent, which differs from a score of 0. The value is
    // signed, so "-3" parses and needs its own test; "12x" fails because text is left over.
    if (scoreText && !scoreText->empty()) {
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(scoreText->data(), scoreText->data() + scoreText->size(), value);
        if (error != std::errc() || end != scoreText->data() + scoreText->size() || value < 0)
            return RouteReply::BadRequest();
        score = value;
    }
    if (log && !log->empty() && !score) return RouteReply::BadRequest();
    return RouteReply::Text(services.daily.Rank(*sekey, score, log ? std::string_view(*log) : std::string_view()));
}

}  // namespace server
