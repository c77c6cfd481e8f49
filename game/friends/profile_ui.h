// The player's profile: the menu (avatar, name, own QR code), the avatar picker of built-in pictures, and
// the photo editor that frames a picked photo (drag to move, pinch or the zoom buttons to scale) and sends
// the square under the crop frame as a 128 × 128 JPEG. It is also the one place that puts an avatar into a
// picture: built-in ones by sprite, photos (the player's file "me", friends' files "friend_<id><avatar>",
// fetched from the server once and cached) as run-time textures shown by the same picture.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/render/render_backend.h"
#include "engine/routine/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/tarn_singleton_behaviour.h"
#include "game/friends/friend_info.h"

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

    // Avatars into pictures.
    void ApplyMyAvatar(engine::Image& target);
    // A friend's avatar; a photo not cached yet keeps what the picture shows until it has come.
    void ApplyAvatar(engine::Image& target, int playerIdx, int avatar);
    void ApplyAvatar(engine::Image& target, const TarnCore::Friend::FriendInfo& info);
    // The sprite a friend's avatar shows in the world (a run's marker): the built-in picture, or the photo
    // when it is on the device already (the marker stands a few seconds; it starts no download).
    std::string AvatarSprite(const TarnCore::Friend::FriendInfo& info);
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
    void UpdatePicker();
    void ShowPhoto(engine::Image& target, const std::string& key, bool& found);
    std::optional<std::string> PhotoSprite(const std::string& key);
    engine::Routine DownloadAvatar(engine::WeakRef<engine::Image> target, int index, int version);

    std::map<std::string, engine::TextureId> photos_;  // file key -> its texture, kept while the scene lives
    engine::TextureId qrTexture_ = 0;
    engine::TextureId editTexture_ = 0;
    engine::EventToken nameToken_ = 0;
    engine::EventToken loginToken_ = 0;
    int downloadsStarted_ = 0;
};
