/*
 * Chooses and shows avatars, and turns a picked photo into the player's own. A look, either a
 * sprite name or a texture id, is worked out first and then handed to Put, which knows how each
 * kind of picture takes it; a friend's look may arrive later, from a download. photos_ holds the
 * textures made from photos, and a negative avatar number stands for a photo throughout. Editing
 * runs from SelectImage through EditPhoto, which keeps the pixels in photoTex, to
 * SaveImageAndUpload, which cuts the crop from them using the transforms the gestures left behind.
 */
#include "game/friends/profile_ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/crypto/base64.h"
#include "engine/image/image_file.h"
#include "engine/image/jpeg_image.h"
#include "engine/image/pixel_resize.h"
#include "engine/log/log.h"
#include "engine/net/http_request.h"
#include "engine/platform/gallery.h"
#include "engine/render/runtime_textures.h"
#include "game/friends/friend_info.h"
#include "game/friends/friend_ui.h"
#include "game/friends/profile_pic_edit.h"
#include "game/friends/qr_encode.h"
#include "game/online/account_manager.h"
#include "game/online/account_ui.h"
#include "game/online/server_reply.h"
#include "game/online/server_request.h"
#include "game/online/server_route.h"
#include "game/online/tarn_setting.h"
#include "game/progression/avatar_files.h"
#include "game/progression/save_manager.h"

using TarnCore::Account::AccountManager;

namespace {

constexpr int kMaxEditSide = 2048;  // a larger photo is scaled down before editing

// The avatar number is part of the key, so a changed number misses the old file and leads to a new
// download. Player "17" with avatar -2 gives "friend_17-2".
std::string FriendKey(std::string_view playerIdx, int avatar) { return "friend_" + std::string(playerIdx) + std::to_string(avatar); }

bool HideFriendPhotos() {
    // "true" in any letter case.
    return TarnCore::Common::TarnSetting::Instance().Get(ProfileUI::kHideFriendPhotoSetting, false);
}

// Scene pointers may be unset, so showing or hiding a missing object does nothing.
void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void ProfileUI::Start() {
    auto& account = AccountManager::Instance();
    // Both handlers capture this, so their tokens are kept and OnDestroy unsubscribes them.
    nameToken_ = account.OnNameChanged.Subscribe([this](const std::string& name) {
        if (nameLabel) nameLabel->text = name;
    });
    loginToken_ = account.OnLoginSuccess.Subscribe([this](const std::string&) { SetShown(menuUI, false); });
    // The account closes the picker and the editor once a photo is accepted. Looked for, not made: the
    // account dialogs own that component.
    if (TarnCore::Account::AccountUI::Peek()) {
        auto& dialogs = TarnCore::Account::AccountUI::Instance();
        dialogs.profilePicUI = uiRoot;
        dialogs.profilePicEditUI = editUI;
    }
}

void ProfileUI::OnDestroy() {
    if (AccountManager::Peek()) {
        AccountManager::Instance().OnNameChanged.Unsubscribe(nameToken_);
        AccountManager::Instance().OnLoginSuccess.Unsubscribe(loginToken_);
    }
    // This object owns the textures it created, including the uncached downloads, which are in
    // photos_ only so that this loop finds them.
    if (auto* textures = world().FindService<engine::RuntimeTextures>()) {
        for (const auto& [key, id] : photos_) textures->Release(id);
        textures->Release(qrTexture_);
        textures->Release(editTexture_);
    }
}

// An index outside the list gives the first sprite: with 8 sprites, both -1 and 8 give sprite 0.
// The empty list is handled first because then there is no sprite 0 either.
std::string ProfileUI::DefaultAvatar(int index) const {
    if (avatarSprites.empty()) return {};
    if (index < 0 || index >= static_cast<int>(avatarSprites.size())) index = 0;
    return avatarSprites[static_cast<std::size_t>(index)];
}

engine::TextureId ProfileUI::PhotoTexture(const std::string& key) {
    auto* textures = world().FindService<engine::RuntimeTextures>();
    if (!textures) return 0;
    // A remembered id counts only while the texture service still has it; otherwise the file is
    // loaded again and the new id replaces the old one in the map.
    if (const auto it = photos_.find(key); it != photos_.end() && textures->Has(it->second)) return it->second;
    const auto image = SaveManager::Instance().LoadAvatarTex(key);
    if (!image) return 0;
    engine::PixelBuffer pixels;
    engine::ToPixels(*image, pixels);
    const engine::TextureId id = textures->Create(pixels.width, pixels.height, pixels.rgba);
    if (id != 0) photos_.insert_or_assign(key, id);
    return id;
}

namespace {

// How a look reaches each kind of picture.
template <class Picture>
void Put(ProfileUI& profile, Picture& target, const std::string& sprite, engine::TextureId photo);

// An Image holds a sprite name, so a photo is shown through the name of its texture's sprite.
// Photo id 0 means the built-in sprite.
template <>
void Put(ProfileUI& profile, engine::Image& target, const std::string& sprite, engine::TextureId photo) {
    const auto* textures = profile.world().FindService<engine::RuntimeTextures>();
    target.sprite = photo && textures ? textures->SpriteOf(photo).name() : sprite;
}

// A RawImage holds a texture id, so here it is the built-in sprite that has to be converted,
// through OfSprite; without the texture service that leaves 0.
template <>
void Put(ProfileUI& profile, engine::RawImage& target, const std::string& sprite, engine::TextureId photo) {
    auto* textures = profile.world().FindService<engine::RuntimeTextures>();
    target.texture = photo ? photo : textures ? textures->OfSprite(sprite) : 0;
}

template <>
void Put(ProfileUI& profile, engine::SpriteRenderer& target, const std::string& sprite, engine::TextureId photo) {
    const auto* textures = profile.world().FindService<engine::RuntimeTextures>();
    target.SetSprite(photo && textures ? textures->SpriteOf(photo).name() : sprite);
}

}  // namespace

ProfileUI::AvatarLook ProfileUI::MyLook() {
    auto& account = AccountManager::Instance();
    // This must return before the branch below: without the service PhotoTexture gives 0, which
    // would be taken for a missing file and would overwrite the saved avatar choice.
    if (account.avatar < 0 && !world().FindService<engine::RuntimeTextures>()) return {DefaultAvatar(0), 0};  // nothing to show it with
    if (account.avatar < 0) {
        // The player's file changes with every upload: read it afresh.
        if (const auto old = photos_.find("me"); old != photos_.end()) {
            // Release and erase go together; a released id left in the map would be a stale entry,
            // and a live one would make PhotoTexture skip the file.
            if (auto* textures = world().FindService<engine::RuntimeTextures>()) textures->Release(old->second);
            photos_.erase(old);
        }
        if (const engine::TextureId photo = PhotoTexture("me")) return {{}, photo};
        // An own-photo avatar without its file falls back to the first built-in picture, for good.
        lastIndex = 0;
        account.avatar = 0;
        account.SaveData();
    }
    return {DefaultAvatar(account.avatar), 0};
}

void ProfileUI::ApplyMyAvatar(engine::Image& target) {
    const AvatarLook look = MyLook();
    Put(*this, target, look.sprite, look.photo);
}

void ProfileUI::ApplyMyAvatar(engine::RawImage& target) {
    const AvatarLook look = MyLook();
    Put(*this, target, look.sprite, look.photo);
}

void ProfileUI::ApplyAvatar(engine::Image& target, std::string_view playerIdx, int avatar) {
    // The look may come frames later, after a download, and the picture may be destroyed by then;
    // the weak reference turns that case into a no-op.
    engine::WeakRef<engine::Image> weak(&target);
    ApplyFriend([this, weak](const AvatarLook& look) {
        if (engine::Image* picture = weak.Get()) Put(*this, *picture, look.sprite, look.photo);
    }, playerIdx, avatar);
}

void ProfileUI::ApplyAvatar(engine::RawImage& target, std::string_view playerIdx, int avatar) {
    engine::WeakRef<engine::RawImage> weak(&target);
    ApplyFriend([this, weak](const AvatarLook& look) {
        if (engine::RawImage* picture = weak.Get()) Put(*this, *picture, look.sprite, look.photo);
    }, playerIdx, avatar);
}

void ProfileUI::ApplyAvatar(engine::Image& target, const TarnCore::Friend::FriendInfo& info) { ApplyAvatar(target, info.playerIdx, info.avatar); }
void ProfileUI::ApplyAvatar(engine::RawImage& target, const TarnCore::Friend::FriendInfo& info) { ApplyAvatar(target, info.playerIdx, info.avatar); }

void ProfileUI::ApplyAvatar(engine::SpriteRenderer& target, const TarnCore::Friend::FriendInfo& info) {
    engine::WeakRef<engine::SpriteRenderer> weak(&target);
    ApplyFriend([this, weak](const AvatarLook& look) {
        if (engine::SpriteRenderer* picture = weak.Get()) Put(*this, *picture, look.sprite, look.photo);
    }, info.playerIdx, info.avatar);
}

// Settles the look by the cheapest means first: built-in number, hidden photos, cached file,
// download. In the first three cases apply runs before this returns; in the last it runs when the
// routine ends.
void ProfileUI::ApplyFriend(const ApplyLook& apply, std::string_view playerIdx, int avatar) {
    if (avatar >= 0) {
        apply({DefaultAvatar(avatar), 0});
        return;
    }
    // Tested before the cache and the network, so with the setting on even a photo already on disk
    // stays hidden and nothing is fetched.
    if (HideFriendPhotos()) {
        apply({DefaultAvatar(0), 0});
        return;
    }
    const std::string key = FriendKey(playerIdx, avatar);
    // The key becomes a file name and contains the player's id, so a key that IsSafeKey refuses
    // never reaches the disk and goes straight to the download.
    if (AvatarFiles::IsSafeKey(key))
        if (const engine::TextureId photo = PhotoTexture(key)) {
            apply({{}, photo});
            return;
        }
    // Counts downloads started, whether or not they succeed.
    ++downloadsStarted_;
    // The id is copied into a string because the routine outlives this call and the view may not.
    StartRoutine(DownloadAvatar(apply, std::string(playerIdx), avatar));
}

// Parameters are taken by value: the body goes on after co_await, when the caller's arguments may
// be gone. Each way out calls apply exactly once.
engine::Routine ProfileUI::DownloadAvatar(ApplyLook apply, std::string index, int version) {
    // No session key: a friend's photo is fetched by the friend's id alone.
    engine::HttpRequest request =
        ServerRequest::Create(AccountManager::Instance().ServerRoot(), ServerRoutes::FriendAvatar, {}, index);
    co_await request.Send();
    const ServerReply reply = ServerReply::Of(request);
    // Nothing is cached on failure, so the next request for this friend's avatar tries the server
    // again.
    if (reply.isTransportFailure() || reply.text().empty() || reply.isErrorReply()) {
        engine::Log::Warning("friend photo " + index + ": " +
                             (reply.isTransportFailure() ? request.error() : reply.text().empty() ? "empty reply" : reply.text()));
        apply({DefaultAvatar(0), 0});
        co_return;
    }
    const std::string key = FriendKey(index, version);
    // The reply's text is stored as it came and read back through PhotoTexture, so a fresh photo
    // and a cached one are decoded the same way. A failed save also goes on to the path below,
    // which needs no file.
    if (AvatarFiles::IsSafeKey(key) && SaveManager::Instance().SaveAvatar(key, reply.text())) {
        const engine::TextureId photo = PhotoTexture(key);
        apply(photo ? AvatarLook{{}, photo} : AvatarLook{DefaultAvatar(0), 0});
        co_return;
    }
    // A key unfit for a file name: shown without being cached.
    const auto bytes = AvatarFiles::DecodeServerBase64(reply.text());
    // Text that cannot be decoded and bytes that are not a JPEG both end as an empty image, and so
    // as the default picture.
    const auto image = bytes ? engine::DecodeJpeg(*bytes) : std::nullopt;
    auto* textures = world().FindService<engine::RuntimeTextures>();
    if (!image || !textures) {
        apply({DefaultAvatar(0), 0});
        co_return;
    }
    engine::PixelBuffer pixels;
    engine::ToPixels(*image, pixels);
    const engine::TextureId id = textures->Create(pixels.width, pixels.height, pixels.rgba);
    // The texture id makes the key unique, and no friend key starts with "#", so PhotoTexture
    // never finds this entry. It serves the release in OnDestroy; showing the same friend again
    // downloads again.
    photos_.insert_or_assign("#uncached/" + std::to_string(id), id);
    // The sprite is passed along as a reserve: if Create gave 0, Put uses it instead of the photo.
    apply({DefaultAvatar(0), id});
}

// ---- the menu and the picker

void ProfileUI::Show() {
    auto& account = AccountManager::Instance();
    if (avatarPreview) ApplyMyAvatar(*avatarPreview);
    if (nameLabel) nameLabel->text = account.myName;
    if (qrImage) {
        // Rebuilt on every opening, so a new friend code shows at once.
        if (auto* textures = world().FindService<engine::RuntimeTextures>()) {
            // The previous code's texture is released first; otherwise each opening would leave
            // one behind.
            textures->Release(qrTexture_);
            qrTexture_ = QREncode::Encode(*textures, std::string(TarnCore::Friend::FriendUI::CustomSchemePrefix) + account.friendCode);
            qrImage->texture = qrTexture_;
        }
    }
    SetShown(menuUI, true);
}

void ProfileUI::ShowProfilePic() {
    // Starting from the account's avatar drops a choice that was made earlier but never confirmed.
    lastIndex = AccountManager::Instance().avatar;
    UpdatePicker();
    SetShown(menuUI, false);
    SetShown(uiRoot, true);
}

void ProfileUI::UpdatePicker() {
    if (lastIndex < 0) {
        const AvatarLook look = MyLook();
        if (avatarImage) Put(*this, *avatarImage, look.sprite, look.photo);
        // Needed although MyLook resets lastIndex itself: without the texture service it returns
        // early and leaves the index negative. At 0, the code below marks the first button.
        if (!look.photo) lastIndex = 0;
    }
    // Hidden first and shown again only on a matching button, so a photo, which has no button,
    // leaves no mark.
    SetShown(selection, false);
    if (lastIndex >= 0 && lastIndex < static_cast<int>(avatarButtons.size())) {
        if (selection && avatarButtons[static_cast<std::size_t>(lastIndex)]) {
            // One marker serves all buttons by changing its parent; the position is cleared
            // because it would otherwise keep an offset from its earlier place.
            selection->SetParent(avatarButtons[static_cast<std::size_t>(lastIndex)]);
            engine::RectTransform::Of(*selection).anchoredPosition = {};
            SetShown(selection, true);
        }
        if (avatarImage) avatarImage->sprite = DefaultAvatar(lastIndex);
    }
}

// Changes only the picker's preview; the account keeps its avatar until Confirm.
void ProfileUI::SelectAvatar(int index) {
    lastIndex = index;
    UpdatePicker();
}

void ProfileUI::Confirm() {
    // Set before Hide, because Hide opens the menu and the menu takes its picture from the
    // account.
    AccountManager::Instance().SetAvatar(lastIndex);
    Hide();
}

void ProfileUI::Hide() {
    SetShown(uiRoot, false);
    Show();  // the menu shows whatever was chosen
}

// ---- photos

void ProfileUI::SelectImage() {
    auto* gallery = world().FindService<engine::Gallery>();
    // One pick at a time: while the gallery is busy, a second press is ignored.
    if (!gallery || gallery->busy()) return;
    const auto answer = gallery->PickImage([this](const std::string& path) {
        // The prompt goes away before the path is checked, so a pick that ends without a file
        // closes it too.
        SetShown(galleryPromptUI, false);
        engine::Log::Info("Image path: " + path);
        if (path.empty()) return;
        EditPhoto(path);
    });
    if (answer == engine::GalleryPermission::Denied) {
        SetShown(permissionUI, true);
        return;
    }
    if (answer == engine::GalleryPermission::ShouldAsk) {
        // Once permission is granted the whole pick starts over, since the call above opened
        // nothing.
        if (gallery->RequestPermission()) SelectImage();
        return;
    }
    // Still busy means the answer is yet to come. If the callback has already run, showing the
    // prompt now would leave nothing to hide it.
    if (gallery->busy()) SetShown(galleryPromptUI, true);
}

bool ProfileUI::EditPhoto(const std::string& path) {
    std::string error;
    auto picture = engine::ReadImageFile(path, error);
    if (!picture) {
        engine::Log::Warning("Couldn't load texture from " + path + " (" + error + ")");
        return false;
    }
    if (picture->width > kMaxEditSide || picture->height > kMaxEditSide) {
        // The longer side sets the factor, which keeps the proportions: 4096 x 1024 gives 0.5 and
        // becomes 2048 x 512. The minimum of 1 guards very thin pictures: 10000 x 2 would
        // otherwise end with height 0.
        const float shrink = static_cast<float>(kMaxEditSide) / static_cast<float>(std::max(picture->width, picture->height));
        picture = engine::ResizeBilinear(*picture, std::max(1, static_cast<int>(picture->width * shrink)),
                                         std::max(1, static_cast<int>(picture->height * shrink)));
    }
    // The pixels stay in memory because CroppedPhoto cuts from them, not from the texture.
    photoTex = std::move(*picture);
    auto* textures = world().FindService<engine::RuntimeTextures>();
    if (textures && editImage) {
        // The texture of the previous photo is reused where Replace allows it; a new one is
        // created only when it does not.
        if (!textures->Replace(editTexture_, photoTex.width, photoTex.height, photoTex.rgba))
            editTexture_ = textures->Create(photoTex.width, photoTex.height, photoTex.rgba);
        editImage->texture = editTexture_;
        // Native size, at the centre, scale one; the container starts unzoomed too.
        auto& rect = engine::RectTransform::Of(editImage->gameObject());
        // One unit of the photo's rectangle equals one pixel; CroppedPhoto relies on this when it
        // turns editor points into pixels.
        rect.sizeDelta = {static_cast<float>(photoTex.width), static_cast<float>(photoTex.height)};
        rect.anchoredPosition = {};
        editImage->gameObject().transform().SetLocalScale({1, 1, 1});
        if (engine::GameObject* container = editImage->gameObject().parent()) container->transform().SetLocalScale({1, 1, 1});
        // The photo starts just covering the crop frame, whatever its size (a phone photo at its native
        // size would show only a corner of itself).
        if (captureRect) {
            // The larger ratio makes both sides reach the frame: a 2000 x 1000 photo under a 400 x
            // 400 frame has ratios 0.2 and 0.4, and 0.4 shows it at 800 x 400. The smaller would
            // leave a gap above and below.
            const float cover = std::max(captureRect->sizeDelta.x / static_cast<float>(photoTex.width),
                                         captureRect->sizeDelta.y / static_cast<float>(photoTex.height));
            editImage->gameObject().transform().SetLocalScale({cover, cover, 1});
        }
    }
    SetShown(uiRoot, false);
    SetShown(editUI, true);
    return true;
}

std::vector<std::uint8_t> ProfileUI::CroppedPhoto() {
    if (!editImage || !captureRect || photoTex.width <= 0 || photoTex.height <= 0) return {};
    // The crop frame and the zoom container share their centre; the photo sits in the container.
    engine::GameObject* container = editImage->gameObject().parent();
    const engine::Vector3 zoom = container ? container->transform().localScale() : engine::Vector3{1, 1, 1};
    const engine::Vector3 scale = editImage->gameObject().transform().localScale();
    const auto& photoRect = engine::RectTransform::Of(editImage->gameObject());
    const engine::Vector2 frame = captureRect->anchoredPosition;
    const engine::Vector2 half{captureRect->sizeDelta.x / 2, captureRect->sizeDelta.y / 2};
    // The conversion below divides by both scales, so a zero in either means there is no crop.
    if (zoom.x == 0 || zoom.y == 0 || scale.x == 0 || scale.y == 0) return {};
    // A point of the editor to a photo pixel (x from the left, y from the top).
    const auto toPixel = [&](engine::Vector2 q) {
        // Undoes the placement from the outside in: container zoom, photo position, photo scale.
        // The result is measured from the photo's centre with y upwards, hence the half sizes and
        // the flipped y below.
        const float u = (q.x / zoom.x - photoRect.anchoredPosition.x) / scale.x;
        const float v = (q.y / zoom.y - photoRect.anchoredPosition.y) / scale.y;
        return engine::Vector2{u + photoTex.width / 2.0f, photoTex.height / 2.0f - v};
    };
    // For a 2000 x 1000 photo at scale 0.4, unmoved and unzoomed, under a centred 400 x 400 frame,
    // the corners come out as (500, 0) and (1500, 1000): the middle 1000 x 1000 pixels.
    const engine::Vector2 topLeft = toPixel({frame.x - half.x, frame.y + half.y});
    const engine::Vector2 bottomRight = toPixel({frame.x + half.x, frame.y - half.y});
    // floor rather than a plain cast, which would turn -0.5 into 0 instead of -1.
    const int x0 = static_cast<int>(std::floor(topLeft.x)), y0 = static_cast<int>(std::floor(topLeft.y));
    // At least one pixel, so the resize has something to read; the upper limit keeps the buffer
    // within 8192 x 8192 x 4 bytes, 256 MiB, when the photo is shown very small.
    const int width = std::clamp(static_cast<int>(std::lround(bottomRight.x - topLeft.x)), 1, 8192);
    const int height = std::clamp(static_cast<int>(std::lround(bottomRight.y - topLeft.y)), 1, 8192);
    // What the frame holds, white where it reaches past the photo.
    engine::PixelBuffer framed;
    framed.width = width;
    framed.height = height;
    framed.rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
    const engine::PixelBuffer inside = engine::CropPixels(photoTex, x0, y0, width, height);
    // A negative start means the frame begins before the photo: with x0 = -30, the photo's first
    // column lands in column 30 of the frame.
    const int offsetX = std::max(0, -x0), offsetY = std::max(0, -y0);
    // Copied row by row because the two buffers can differ in width.
    for (int row = 0; row < inside.height; ++row)
        std::copy_n(&inside.rgba[static_cast<std::size_t>(row) * inside.width * 4], static_cast<std::size_t>(inside.width) * 4,
                    &framed.rgba[(static_cast<std::size_t>(row + offsetY) * width + offsetX) * 4]);
    // The target is square whatever the frame's shape, so a frame that is not square would stretch
    // the picture.
    const engine::PixelBuffer avatar = engine::ResizeBilinear(framed, kUploadSide, kUploadSide);
    return engine::EncodeJpeg(avatar.rgba, avatar.width, avatar.height);
}

void ProfileUI::SaveImageAndUpload() {
    const std::vector<std::uint8_t> jpeg = CroppedPhoto();
    // Without a crop nothing is saved or sent, and the editor stays as it is.
    if (jpeg.empty()) return;
    const std::string text = engine::Base64Encode(jpeg);
    SaveManager::Instance().SaveAvatar("me", text);  // the next display reads it afresh
    // The account sends it as the player's picture; on success the editor and the picker close.
    AccountManager::Instance().UploadPic(text);
}

// Multiplies the container's scale, where a pinch adds to it, but keeps the same limits: 9 times
// 1.25 stops at 10. The photo's own scale is untouched; the next pinch folds this zoom in.
void ProfileUI::Zoom(float factor) {
    engine::GameObject* container = editImage ? editImage->gameObject().parent() : nullptr;
    if (!container) return;
    engine::Transform& zoom = container->transform();
    const float x = std::clamp(zoom.localScale().x * factor, ProfilePicEdit::kMinScale, ProfilePicEdit::kMaxScale);
    const float y = std::clamp(zoom.localScale().y * factor, ProfilePicEdit::kMinScale, ProfilePicEdit::kMaxScale);
    zoom.SetLocalScale({x, y, 1});
}

// Goes back to the picker without saving; photoTex keeps its pixels until another photo is opened.
void ProfileUI::CloseEditor() {
    SetShown(editUI, false);
    SetShown(uiRoot, true);
}
