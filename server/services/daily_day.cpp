/*
 * Formats a moment as its UTC calendar date, in local buffers so that concurrent calls share
 * nothing.
 */
#include "server/services/daily_day.h"

#include <ctime>

namespace server {

std::string UtcDay(std::int64_t seconds) {
    const std::time_t moment = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&moment, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

}  // namespace server
