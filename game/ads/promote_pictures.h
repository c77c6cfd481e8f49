// The pictures of the game's own promotions: kept in <data folder>/Temp/Image/ under each entry's file
// name, downloaded once from the entry's address (or the remote file store's version folder) and read back
// as pixels when the entry is shown. Shared by CustomInterstitialManager and PromoteManager.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/render_backend.h"
#include "game/ads/promote_entry.h"

namespace engine {
class Component;
}

namespace TarnCore::Promote {

constexpr int kPictureTimeout = 10;                          // seconds for one download
constexpr std::size_t kLargestPicture = 2 * 1024 * 1024;     // bytes taken from a download or read from disk
constexpr int kLongestPictureSide = 2048;                    // pixels

// <data folder>/Temp/Image/, created (private) when missing; empty without a data folder.
std::filesystem::path ImageFolder();
// Where a picture comes from: the entry's full address, else the file store root, "v1/" and the name.
std::string PictureAddress(const CustomInterstitial& entry);
// The picture file's RGBA pixels (JPEG or PNG); none when it is missing, too large or does not decode.
std::optional<engine::PixelBuffer> LoadPicture(const std::string& imageFile);

// Reads table `name` into `entries` (rows that do not parse are logged and left out), marks the entries
// whose picture is on disk ready and starts, on `host`, the download of each missing picture; a finished
// download marks every entry of that file ready. A failed download leaves its entries out until the table
// is read again.
template <class Entry>
void LoadPromotionTable(std::string_view name, std::vector<Entry>& entries, engine::Component& host);

// ---- the parts the template is made of
// Hands each row to `row`, which says whether it took it; a refused row is logged.
bool ReadPromotionTable(std::string_view name, const std::function<bool(const std::string&)>& row);
bool PictureOnDisk(const std::string& imageFile);
void DownloadPicture(engine::Component& host, const CustomInterstitial& entry, std::function<void()> onReady);

template <class Entry>
void LoadPromotionTable(std::string_view name, std::vector<Entry>& entries, engine::Component& host) {
    entries.clear();
    ReadPromotionTable(name, [&entries](const std::string& line) {
        auto entry = Entry::Parse(line);
        if (entry) entries.push_back(std::move(*entry));
        return entry.has_value();
    });
    std::vector<std::string> asked;
    for (Entry& entry : entries) {
        entry.isReady = PictureOnDisk(entry.imageFile);
        if (entry.isReady || std::find(asked.begin(), asked.end(), entry.imageFile) != asked.end()) continue;
        asked.push_back(entry.imageFile);
        DownloadPicture(host, entry, [&entries, file = entry.imageFile] {
            for (Entry& same : entries)
                if (same.imageFile == file) same.isReady = true;
        });
    }
}

}  // namespace TarnCore::Promote
