// The player's profile: the menu (avatar, name, own QR code), the avatar picker of built-in pictures, and
// the photo editor that frames a picked photo (drag to move, pinch or the zoom buttons to scale) and sends
// the square under the crop frame as a 128 × 128 JPEG. It is also the one place that puts an avatar into a
// picture: built-in ones by sprite, photos (the player's file "me", friends' files "friend_<id><avatar>",
// fetched from the server once and cached) as run-time textures shown by the same picture.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/render/render_backend.h"
#include "engine/render/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/tarn_singleton_behaviour.h"

namespace TarnCore::Friend {
struct FriendInfo;
}

class ProfileUI : public TarnSingletonBehaviour<ProfileUI> {
public:
    static constexpr int kUploadSide = 128;
    static constexpr std::string_view kHideFriendPhotoSetting = "Hide_Friend_Photo";

    // ---- scene
    engine::GameObject* menuUI = nullptr;
    engine::Image* avatarPreview = nullptr;
    engine::Text* nameLabel = nullptr;
    engine::RawImage* qrImage = nullptr;          // the player's own friend code
    engine::GameObject* uiRoot = nullptr;         // the picker
    engine::Image* avatarImage = nullptr;
    std::vector<engine::GameObject*> avatarButtons;
    engine::GameObject* selection = nullptr;
    std::vector<std::string> avatarSprites;       // index 0 is also the fallback
    engine::GameObject* permissionUI = nullptr;
    engine::GameObject* galleryPromptUI = nullptr;  // "drop a picture on the window", while a pick waits
    engine::GameObject* editUI = nullptr;
    engine::RawImage* editImage = nullptr;        // its parent is the zoom container
    engine::RectTransform* captureRect = nullptr; // the crop frame, a sibling of the zoom container

    // ---- state
    engine::PixelBuffer photoTex;  // the photo picked last (at most 2048 on a side)
    int lastIndex = 0;

    void Start() override;
    void OnDestroy() override;

    // Avatars into pictures: an Image shows a built-in picture by sprite and a photo by its texture's
    // sprite; a RawImage shows either as a texture.
    void ApplyMyAvatar(engine::Image& target);
    void ApplyMyAvatar(engine::RawImage& target);
    // A friend's avatar; a photo not cached yet keeps what the picture shows until it has come (then it is
    // shown if the picture still exists; the download runs to its end either way).
    void ApplyAvatar(engine::Image& target, std::string_view playerIdx, int avatar);
    void ApplyAvatar(engine::RawImage& target, std::string_view playerIdx, int avatar);
    void ApplyAvatar(engine::Image& target, const TarnCore::Friend::FriendInfo& info);
    void ApplyAvatar(engine::RawImage& target, const TarnCore::Friend::FriendInfo& info);
    // A friend's avatar on a picture in the world (a run's marker).
    void ApplyAvatar(engine::SpriteRenderer& target, const TarnCore::Friend::FriendInfo& info);
    std::string DefaultAvatar(int index) const;

    // The menu and the picker (buttons).
    void Show();
    void ShowProfilePic();
    void SelectAvatar(int index);
    void Confirm();
    void Hide();

    // Photos.
    void SelectImage();
    // Opens the editor on a picture file; false (with a log line) when it cannot be read.
    bool EditPhoto(const std::string& path);
    // The square under the crop frame, 128 × 128, as a JPEG; empty without a photo.
    std::vector<std::uint8_t> CroppedPhoto();
    void SaveImageAndUpload();
    void Zoom(float factor);   // the editor's zoom buttons
    void CloseEditor();

    int downloadsStarted() const { return downloadsStarted_; }

private:
    // A built-in picture's sprite, or the texture of a photo.
    struct AvatarLook {
        std::string sprite;
        engine::TextureId photo = 0;
    };
    using ApplyLook = std::function<void(const AvatarLook&)>;

    AvatarLook MyLook();
    void ApplyFriend(const ApplyLook& apply, std::string_view playerIdx, int avatar);
    // The texture of a photo file, made once per key; 0 when there is no such file.
    engine::TextureId PhotoTexture(const std::string& key);
    void UpdatePicker();
    engine::Routine DownloadAvatar(ApplyLook apply, std::string index, int version);

    std::map<std::string, engine::TextureId> photos_;  // file key -> its texture, kept while the scene lives
    engine::TextureId qrTexture_ = 0;
    engine::TextureId editTexture_ = 0;
    engine::EventToken nameToken_ = 0;
    engine::EventToken loginToken_ = 0;
    int downloadsStarted_ = 0;
};
