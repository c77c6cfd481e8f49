#include "app/floebolt/game_setup.h"

#include <string_view>
#include <vector>

#include "app/tables/builtin_tables.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/platform/application.h"
#include "engine/res/resource_registry.h"
#include "engine/strings/localization_service.h"
#include "game/online/game_settings.h"

std::optional<std::string> SetUpGame(engine::World& world, const CommandLine& line) {
    if (!world.FindService<engine::HttpClient>()) world.AddService<engine::HttpClient>();
    const std::vector<std::string_view> settings(line.settingsArguments.begin(), line.settingsArguments.end());
    if (auto error = GameSettings::Instance().LoadForLaunch(engine::App().contentFolder(), settings)) return error;
    engine::App().SetServerRoot(GameSettings::Instance().realServerRoot);
    RegisterBuiltinTables(world.Get<engine::ResourceRegistry>());
    if (line.locale) {
        auto* texts = world.FindService<engine::LocalizationService>();
        if (!texts || !texts->database().SelectLocale(*line.locale)) return "no texts for the locale " + *line.locale;
    }
    return std::nullopt;
}
