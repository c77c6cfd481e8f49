/*
 * Collects the folders that may hold the content and lets ContentLookup choose among them. The
 * install and source folders take part only in builds that define their macros.
 */
#include "app/floebolt/content_location.h"

#include "engine/platform/content_lookup.h"
#include "engine/platform/data_folders.h"

std::optional<std::string> LocateContentFolder(const std::string& option, std::filesystem::path& folder) {
    engine::ContentLookup lookup;
    lookup.option = option;
    lookup.executableFolder = engine::ExecutableFolder();
#ifdef FLOEBOLT_INSTALL_CONTENT_DIR
    lookup.installFolder = FLOEBOLT_INSTALL_CONTENT_DIR;
#endif
#ifdef FLOEBOLT_SOURCE_CONTENT_DIR
    lookup.sourceFolder = FLOEBOLT_SOURCE_CONTENT_DIR;
#endif
    const engine::ContentLookup::Result found = lookup.Find();
    // An empty folder means the lookup failed: its error is returned and the caller's path stays
    // as it was. No value means success.
    if (found.folder.empty()) return found.error;
    folder = found.folder;
    return std::nullopt;
}
