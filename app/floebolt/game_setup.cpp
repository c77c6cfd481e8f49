/*
 * Readies a world that already exists for its first scene. SetUpGame goes through content,
 * settings, tables, pictures, ads, locale and look in turn and stops at the first failure, handing
 * back its reason; an empty return means the launch may go on. Both runners call it between
 * creating the world and loading a scene. An HTTP client or ad network already in the world is
 * kept.
 */
#include "app/floebolt/game_setup.h"

#include <string_view>
#include <vector>

#include "app/floebolt/content_location.h"
#include "app/tables/builtin_tables.h"
#include "engine/ads/local_ad_network.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/platform/application.h"
#include "engine/platform/cameras.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/gallery.h"
#include "engine/prefs/prefs.h"
#include "engine/res/resource_registry.h"
#include "engine/strings/localization_service.h"
#include "game/online/game_settings.h"
#include "game/run/runner_manager.h"
#include "game/scenes/content_check.h"
#include "game/scenes/look_choice.h"
#include "game/stage/stage_manager.h"
#include "game/stage/stage_theme.h"

std::optional<std::string> LocateContent(const CommandLine& line, std::filesystem::path& folder) {
    return LocateContentFolder(line.contentDir, folder);
}


namespace {

// The desktop's ad network, behaving as --ads FILE or <content>/ads.json says (no file there: no ads).
std::optional<std::string> AddLocalAdNetwork(engine::World& world, const CommandLine& line) {
    if (world.FindService<engine::AdNetwork>()) return std::nullopt;  // a test put its own in place
    std::filesystem::path file = line.adsFile;
    if (file.empty()) {
        // Only the default file may be absent without a word. A file named with --ads skips this
        // check and goes straight to Load, so a failure there is reported.
        file = engine::App().contentFolder() / "ads.json";
        // With an error code the check does not throw; a path that cannot be examined counts as no
        // file.
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) return std::nullopt;
    }
    std::string error;
    auto settings = engine::LocalAdSettings::Load(file, error);
    if (!settings) return error;
    // Held as a pointer to the base type, so AddService sees an AdNetwork, the type the lookup at
    // the top of this function asks for.
    std::unique_ptr<engine::AdNetwork> network = std::make_unique<engine::LocalAdNetwork>(world, std::move(*settings));
    world.AddService(std::move(network));
    return std::nullopt;
}

}  // namespace

std::optional<std::string> SetUpGame(engine::World& world, const CommandLine& line) {
    // Broken content stops the launch with every problem named, before anything is built from it.
    const std::vector<std::string> problems = ContentCheck::Run(world, engine::App().contentFolder());
    if (!problems.empty()) {
        std::string message = "the content in " + engine::App().contentFolder().string() + " is not whole:";
        for (const std::string& problem : problems) message += "\n  " + problem;
        return message;
    }
    // HeadlessGame may have added a client in its constructor; a second one is not wanted then.
    if (!world.FindService<engine::HttpClient>()) world.AddService<engine::HttpClient>();
    // The views point into the strings of `line`, so they are good only while `line` lives.
    const std::vector<std::string_view> settings(line.settingsArguments.begin(), line.settingsArguments.end());
    if (auto error = GameSettings::Instance().LoadForLaunch(engine::App().contentFolder(), settings)) return error;
    // Has to follow LoadForLaunch, which reads the settings the server root is taken from.
    engine::App().SetServerRoot(GameSettings::Instance().realServerRoot);
    RegisterBuiltinTables(world.Get<engine::ResourceRegistry>());
    // In a world without the camera or gallery service, the matching picture option has no effect
    // and is no error.
    if (!line.cameraPicture.empty())
        if (auto* cameras = world.FindService<engine::Cameras>()) cameras->SetStillPicture(line.cameraPicture);
    if (!line.galleryPicture.empty())
        if (auto* gallery = world.FindService<engine::Gallery>()) gallery->SetPresetPicture(line.galleryPicture);
    if (auto error = AddLocalAdNetwork(world, line)) return error;
    // Without --locale the current language is left alone. A missing text service and an unknown
    // locale both end the launch with the same message.
    if (line.locale) {
        auto* texts = world.FindService<engine::LocalizationService>();
        if (!texts || !texts->database().SelectLocale(*line.locale)) return "no texts for the locale " + *line.locale;
    }
    // --theme and --character: this launch and the later ones start with them.
    return StoreLookChoice(world, line.theme, line.character);
}
