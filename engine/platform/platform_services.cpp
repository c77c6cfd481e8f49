/*
 * Builds the services in dependency order. Prefs, the text folders and the link listener take
 * their paths from Application, so it comes first; Cameras and Gallery look for FileDrops only in
 * their constructors, so adding it after them would leave them deaf to drops.
 */
#include "engine/platform/platform_services.h"

#include "engine/platform/application.h"
#include "engine/platform/cameras.h"
#include "engine/platform/deep_link_listener.h"
#include "engine/platform/file_drops.h"
#include "engine/platform/gallery.h"
#include "engine/prefs/prefs.h"
#include "engine/res/resource_registry.h"

namespace engine {

Application& AddPlatformServices(World& world, const ApplicationConfig& config) {
    Application& application = world.AddService<Application>(config);
    world.AddService<Prefs>(application.dataFolder());
    std::vector<std::filesystem::path> textFolders;
    if (!application.contentFolder().empty()) textFolders.push_back(application.contentFolder());
    world.AddService<ResourceRegistry>(world, std::move(textFolders));
    if (config.listenForLinks) world.AddService<DeepLinkListener>(application, application.dataFolder());
    world.AddService<FileDrops>();
    // No still picture is passed, so without a video device Open fails until one is set.
    world.AddService<Cameras>(world);
    world.AddService<Gallery>(world);
    return application;
}

}  // namespace engine
