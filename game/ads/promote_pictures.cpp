/*
 * Keeps promotion pictures as files in a scratch folder and turns them back into pixels on demand.
 * A download runs as a coroutine on the caller's component and reaches `onReady` only after the
 * bytes have arrived, decoded and been written to disk; a failure is logged and ends it. Picture
 * names become paths in one helper, whose empty result means no folder or a refused name, and its
 * callers test for that before they go on.
 */
#include "game/ads/promote_pictures.h"

#include "engine/core/component.h"
#include "engine/image/image_file.h"
#include "engine/log/log.h"
#include "engine/net/http_request.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folders.h"
#include "game/online/game_settings.h"
#include "game/online/version_controller.h"

namespace TarnCore::Promote {

namespace {

std::filesystem::path PictureFile(const std::string& imageFile) {
    const auto folder = ImageFolder();
    // The file name was checked when the row was read; checked again here, where it becomes a path.
    if (folder.empty() || !CustomInterstitial::IsSafeFileName(imageFile)) return {};
    return folder / imageFile;
}

std::optional<engine::PixelBuffer> Decode(std::string_view bytes) {
    // The side limit is needed besides the byte limits: a file of few bytes can still unpack to a
    // very large picture.
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::string error;
    return engine::DecodeImage({data, bytes.size()}, error, kLongestPictureSide);
}

// The parameters are values because the coroutine outlives the call that starts it; references
// could dangle after the first wait.
engine::Routine Download(std::string address, std::filesystem::path file, std::function<void()> onReady) {
    engine::HttpRequest request = engine::HttpRequest::Get(address);
    request.SetTimeout(kPictureTimeout);
    request.SetMaxBodyBytes(kLargestPicture);
    co_await request.Send();
    if (request.result() != engine::HttpResult::Success) {
        engine::Log::Warning("promotion picture " + address + ": " + request.error());
        co_return;
    }
    // Only a picture that decodes is kept: the file must not be marked ready and then fail every showing.
    if (!Decode(request.text())) {
        engine::Log::Warning("promotion picture " + address + " is not a picture the game can show");
        co_return;
    }
    if (auto error = engine::WriteFileAtomically(file, request.text())) {
        engine::Log::Warning("cannot store " + file.string() + ": " + *error);
        co_return;
    }
    onReady();
}

}  // namespace

std::filesystem::path ImageFolder() {
    const auto scratch = Common::VersionController::ScratchFolder();
    if (scratch.empty()) return {};
    // The empty last part makes the path end in a separator.
    const auto folder = scratch / "Image" / "";
    if (auto error = engine::EnsurePrivateFolder(folder)) {
        engine::Log::Warning("Cannot create " + folder.string() + ": " + *error);
        return {};
    }
    return folder;
}

std::string PictureAddress(const CustomInterstitial& entry) {
    // With root R, server version 1 and file a.png the result is R followed by "v1/a.png", so the
    // root has to bring its own trailing slash.
    if (entry.imageUrl.starts_with("http")) return entry.imageUrl;
    return GameSettings::Instance().fileStoreRoot + "v" + std::to_string(Common::VersionController::SERVER_VERSION) +
           "/" + entry.imageFile;
}

bool PictureOnDisk(const std::string& imageFile) {
    const auto file = PictureFile(imageFile);
    // With an error code the check does not throw; a file system error counts as not on disk.
    std::error_code ec;
    return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

std::optional<engine::PixelBuffer> LoadPicture(const std::string& imageFile) {
    const auto file = PictureFile(imageFile);
    if (file.empty()) return std::nullopt;
    const engine::FileReadResult read = engine::ReadWholeFile(file, kLargestPicture);
    if (read.status != engine::FileReadResult::Status::Ok) return std::nullopt;
    return Decode(read.bytes);
}

bool ReadPromotionTable(std::string_view name, const std::function<bool(const std::string&)>& row) {
    return Common::VersionController::LoadSetting(name, [&](const std::string& line) {
        if (!row(line)) engine::Log::Warning(std::string(name) + ": row left out: " + line.substr(0, 120));
    });
}

void DownloadPicture(engine::Component& host, const CustomInterstitial& entry, std::function<void()> onReady) {
    const auto file = PictureFile(entry.imageFile);
    // `onReady` is not called here, so the entry stays out of use.
    if (file.empty()) return;
    host.StartRoutine(Download(PictureAddress(entry), file, std::move(onReady)));
}

}  // namespace TarnCore::Promote
