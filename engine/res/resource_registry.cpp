/*
 * Keeps prefabs, sprites, texts and audio clips in separate maps keyed by name, so one name may
 * exist in each of them. Registering inserts or overwrites, and lookups answer null or nullopt for
 * an unknown name. Only texts fall back to disk: LoadText tries the map first and then the text
 * folders, after IsSafeName has accepted the name.
 */
#include "engine/res/resource_registry.h"

#include "engine/platform/atomic_file.h"
#include "engine/res/svg_size.h"

namespace engine {
namespace {

constexpr std::size_t kMaxTextBytes = 64u << 20;
constexpr std::string_view kTextExtensions[] = {"", ".txt", ".csv", ".json", ".bytes"};

// The pointer refers to the map's own entry: registering other names leaves it valid, and
// registering the same name again changes what it points to.
template <class Map>
auto* FindIn(const Map& map, std::string_view name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

ResourceRegistry::ResourceRegistry(World& world, std::vector<std::filesystem::path> textFolders)
    : world_(world), textFolders_(std::move(textFolders)) {}

void ResourceRegistry::RegisterPrefab(std::string name, PrefabFactory factory) {
    prefabs_.insert_or_assign(std::move(name), std::move(factory));
}

bool ResourceRegistry::HasPrefab(std::string_view name) const { return prefabs_.find(name) != prefabs_.end(); }

GameObject* ResourceRegistry::Instantiate(std::string_view name, GameObject* parent) {
    auto it = prefabs_.find(name);
    if (it == prefabs_.end()) return nullptr;
    // A copy: the factory may itself register prefabs, even under its own name.
    const PrefabFactory factory = it->second;
    GameObject& made = factory(world_, parent);
    // Covers a factory that did not attach its object to the requested parent.
    if (made.parent() != parent) made.SetParent(parent, false);
    return &made;
}

void ResourceRegistry::RegisterSprite(Sprite sprite) {
    // The key is copied first because the sprite holding the name is moved into the map in the
    // same call.
    std::string key = sprite.name;
    sprites_.insert_or_assign(std::move(key), std::move(sprite));
}

bool ResourceRegistry::RegisterSpriteFile(std::string name, std::filesystem::path svgFile) {
    const auto size = SvgFileSize(svgFile);
    // Measured before anything is stored, so a failure leaves an earlier sprite of this name in
    // place.
    if (!size) return false;
    RegisterSprite({std::move(name), size->width, size->height, std::move(svgFile)});
    return true;
}

const Sprite* ResourceRegistry::FindSprite(std::string_view name) const { return FindIn(sprites_, name); }

void ResourceRegistry::RegisterText(std::string name, std::string text) {
    texts_.insert_or_assign(std::move(name), std::move(text));
}

void ResourceRegistry::AddTextFolder(std::filesystem::path folder) { textFolders_.push_back(std::move(folder)); }

std::optional<std::string> ResourceRegistry::LoadText(std::string_view name) const {
    // Registered texts are matched before the name check, so their names need not look like
    // relative paths.
    if (const std::string* text = FindIn(texts_, name)) return *text;
    // Names can come from delivered tables (sound file names), so they must not reach outside the folders.
    if (!IsSafeName(name)) return std::nullopt;
    // Folder order outranks extension order: "a.bytes" in the first folder wins over "a.txt" in
    // the second.
    for (const auto& folder : textFolders_) {
        for (std::string_view extension : kTextExtensions) {
            std::filesystem::path file = folder / std::string(name);
            // Appends to the whole name rather than replacing an extension, so "v1.2" is tried as
            // "v1.2.txt".
            file += std::string(extension);
            FileReadResult read = ReadWholeFile(file, kMaxTextBytes);
            // Any other status, whatever the cause, just moves on to the next candidate.
            if (read.status == FileReadResult::Status::Ok) return std::move(read.bytes);
        }
    }
    return std::nullopt;
}

void ResourceRegistry::RegisterAudioClip(AudioClipInfo clip) {
    std::string key = clip.name;
    clips_.insert_or_assign(std::move(key), std::move(clip));
}

const AudioClipInfo* ResourceRegistry::FindAudioClip(std::string_view name) const { return FindIn(clips_, name); }

// Looks at the text of the name only, never at the disk. "Sounds/jump" passes; "Sounds//jump",
// "a/../b" and "a/" do not.
bool ResourceRegistry::IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    while (!name.empty()) {
        // Without a slash left, substr takes the whole remainder, so the last part gets the same
        // checks before the loop ends.
        const std::size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        name.remove_prefix(slash + 1);
        if (name.empty()) return false;  // a trailing slash names a folder, not a resource
    }
    return true;
}

}  // namespace engine
