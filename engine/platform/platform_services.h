// Registers the platform services on a world: the application, its preference store, the resource registry
// and the listener for links from later launches. The program's entry point calls this once per world.
#pragma once

#include "engine/core/world.h"
#include "engine/platform/application_config.h"

namespace engine {

class Application;

// Adds, in this order: Application (folders, identity, network, links), Prefs (the store of the data
// folder), ResourceRegistry (text resources read from the content folder), when config.listenForLinks
// DeepLinkListener, then FileDrops, Cameras and Gallery (the camera and photo stand-ins). Returns the
// application.
Application& AddPlatformServices(World& world, const ApplicationConfig& config);

}  // namespace engine
