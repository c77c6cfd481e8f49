// The profile screens: the title's avatar button, the profile menu (avatar, name, the player's own QR
// code), the avatar picker, the gallery prompt, the refused-permission notice and the photo editor.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/gallery.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/friends/profile_pic_edit.h"
#include "game/friends/profile_ui.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using namespace ui_widgets;

// The picker sets these three to a row. A seventh would land at y = -190, down among the buttons
// along the panel's bottom edge, so raising the count needs a new layout as well as more sprites.
constexpr int kBuiltInAvatars = 6;
// Sizes both the capture rectangle and the bars drawn around it, so the two stay in step. At 300
// it leaves 30 units above and below inside the 360-high stage.
constexpr float kCropSide = 300;

// A wide button with an icon and a caption.
void WideButton(World& world, GameObject& parent, const char* name, const char* background, const char* icon,
                Vector2 position, const char* caption, const char* key, std::function<void()> onClick) {
    // The anchor is the parent's bottom centre, so x runs left and right of the middle and y is
    // the height above the edge. Inside, the icon ends at 20 + 46 = 66, and the caption runs from
    // 74 to 234 of the 250.
    engine::Button& button = Button(world, name, parent, background, {0.5f, 0}, position, {250, 80}, std::move(onClick));
    Picture(world, "Icon", button.gameObject(), icon, {0, 0.5f}, {20, 3}, {46, 46});
    LabelStyle style;
    style.fontSize = 32;
    style.bold = true;
    Label(world, "Text", button.gameObject(), {0, 0.5f}, {74, 3}, {160, 52}, caption, style, key);
}

}  // namespace

// Needs the canvas and the title to exist. The caller passes 18 + 4 * (84 + 14) = 410 as
// titleButtonX, which leaves room for four round buttons before this one. The panels share one
// canvas and later ones lie over earlier ones, so the picker covers the menu that opens it. Each
// panel is hidden once it is built.
void BuildProfileScreen(World& world, GameObject& canvas, GameObject& title, float titleButtonX, float titleButtonSize) {
    // The owner sits on the canvas and not on a panel, so hiding a panel doesn't switch it off.
    // The button handlers reach it through Instance() when they are clicked.
    auto& profile = canvas.AddComponent<ProfileUI>();
    for (int i = 0; i < kBuiltInAvatars; ++i) profile.avatarSprites.push_back("UI/Avatar/" + std::to_string(i));

    // The title's way in: a round button with the player's figure.
    IconButton(world, "Profile", title, "UI/round_orange", "UI/Icon/user", kTopLeft, {titleButtonX, -18}, titleButtonSize,
               [] { ProfileUI::Instance().Show(); });

    // ---- the menu
    GameObject& menu = DimmedPanel(world, canvas, "ProfileMenu", {720, 500}, "PROFILE", "Profile");
    // DimmedPanel returns the inner panel that takes the content. Its parent is the whole popup,
    // and that is what gets shown and hidden, here and for the panels below.
    profile.menuUI = menu.parent();
    GameObject& avatarBack = Element(world, "Avatar", menu, kCentre, {-190, 50}, {220, 220});
    Picture(world, "Frame", avatarBack, "UI/slot", kCentre, {}, {220, 220});
    profile.avatarPreview = &Picture(world, "Picture", avatarBack, "UI/Avatar/0", kCentre, {}, {190, 190});
    profile.nameLabel = &Label(world, "Name", menu, kCentre, {-190, -100}, {300, 50}, "", NameStyle(30, true));
    profile.nameLabel->alignment = engine::TextAnchor::MiddleCenter;
    GameObject& qrBack = Element(world, "MyCode", menu, kCentre, {160, 40}, {270, 270});
    // The white back is 270 against the code's 250, which leaves a light margin of 10 units on
    // each side. QR readers need such a border to find the code.
    Picture(world, "Back", qrBack, "", kCentre, {}, {270, 270}, palette::kWhite);
    GameObject& qr = Element(world, "QR", qrBack, kCentre, {}, {250, 250});
    profile.qrImage = &qr.AddComponent<engine::RawImage>();
    Label(world, "Caption", menu, kCentre, {160, -122}, {300, 40}, "My friend code", InkStyle(24), "My Friend Code");
    WideButton(world, menu, "ChangeAvatar", "UI/button_green", "UI/Icon/edit", {-140, 26}, "AVATAR", "Avatar",
               [] { ProfileUI::Instance().ShowProfilePic(); });
    WideButton(world, menu, "Close", "UI/button_blue", "UI/Icon/close", {140, 26}, "CLOSE", "Close",
               [] { ProfileUI::Instance().menuUI->SetActive(false); });
    profile.menuUI->SetActive(false);

    // ---- the picker
    GameObject& picker = DimmedPanel(world, canvas, "AvatarPicker", {820, 520}, "AVATAR", "Avatar");
    profile.uiRoot = picker.parent();
    GameObject& large = Element(world, "Preview", picker, kCentre, {-230, 40}, {240, 240});
    Picture(world, "Frame", large, "UI/slot", kCentre, {}, {240, 240});
    profile.avatarImage = &Picture(world, "Picture", large, "UI/Avatar/0", kCentre, {}, {210, 210});
    for (int i = 0; i < kBuiltInAvatars; ++i) {
        // Column is i % 3 and row is i / 3, measured from the panel's centre so that the left side
        // stays free for the large preview. Avatar 4 is column 1, row 1, and lands at (170, -40).
        const Vector2 at{20.0f + (i % 3) * 150.0f, 110.0f - (i / 3) * 150.0f};
        // The index is captured by value because the loop is long over when a click comes. It must
        // match the order of avatarSprites and avatarButtons, which are both filled from 0
        // upwards.
        engine::Button& choice = Button(world, "Avatar" + std::to_string(i), picker, "UI/slot", kCentre, at,
                                        {130, 130}, [i] { ProfileUI::Instance().SelectAvatar(i); });
        Picture(world, "Picture", choice.gameObject(), "UI/Avatar/" + std::to_string(i), kCentre, {}, {110, 110});
        profile.avatarButtons.push_back(&choice.gameObject());
    }
    // The marker starts as a child of the first avatar's button, so it can only be made after the
    // loop has filled avatarButtons. At 146 against 130 it shows 8 units beyond the slot on each
    // side.
    profile.selection = &Picture(world, "Selection", *profile.avatarButtons[0], "UI/selection", kCentre, {}, {146, 146}).gameObject();
    WideButton(world, picker, "Photo", "UI/button_orange", "UI/Icon/camera", {-260, 26}, "PHOTO", "Photo",
               [] { ProfileUI::Instance().SelectImage(); });
    WideButton(world, picker, "Confirm", "UI/button_green", "UI/Icon/check", {0, 26}, "OK", "OK",
               [] { ProfileUI::Instance().Confirm(); });
    WideButton(world, picker, "Close", "UI/button_blue", "UI/Icon/close", {260, 26}, "CLOSE", "Close",
               [] { ProfileUI::Instance().Hide(); });
    profile.uiRoot->SetActive(false);

    // ---- waiting for a picture, and a refused gallery
    GameObject& prompt = DimmedPanel(world, canvas, "GalleryPrompt", {640, 320}, "PHOTO", "Photo");
    profile.galleryPromptUI = prompt.parent();
    Label(world, "Text", prompt, kCentre, {0, 40}, {560, 120}, "Drop a picture on the window to use it.",
          InkStyle(28), "Drop A Picture");
    WideButton(world, prompt, "Cancel", "UI/button_blue", "UI/Icon/close", {0, 26}, "CANCEL", "Cancel", [] {
        // The gallery is looked up at the click, and without one the click does nothing. The
        // handler only cancels the request and doesn't hide the prompt itself.
        if (auto* gallery = engine::World::Current().FindService<engine::Gallery>()) gallery->Cancel();
    });
    profile.galleryPromptUI->SetActive(false);

    GameObject& refused = DimmedPanel(world, canvas, "GalleryPermission", {640, 320}, "PHOTO", "Photo");
    profile.permissionUI = refused.parent();
    Label(world, "Text", refused, kCentre, {0, 40}, {560, 120}, "The game may not open your photos.", InkStyle(28),
          "Gallery Permission");
    WideButton(world, refused, "Close", "UI/button_blue", "UI/Icon/close", {0, 26}, "CLOSE", "Close",
               [] { ProfileUI::Instance().permissionUI->SetActive(false); });
    profile.permissionUI->SetActive(false);

    // ---- the photo editor: the photo in a zoom container under a mask, the crop frame over it
    GameObject& editor = DimmedPanel(world, canvas, "PhotoEditor", {820, 560}, "PHOTO", "Photo");
    profile.editUI = editor.parent();
    GameObject& stage = Element(world, "Stage", editor, kCentre, {0, 50}, {760, 360});
    Picture(world, "Back", stage, "", kCentre, {}, {760, 360}, palette::kNight);
    stage.AddComponent<engine::RectMask>();
    // A container of no size at the stage's centre: a scale set on it enlarges or shrinks the
    // photo about that point, apart from the photo's own position.
    GameObject& zoom = Element(world, "Zoom", stage, kCentre, {}, {0, 0});
    GameObject& photo = Element(world, "Photo", zoom, kCentre, {}, {100, 100});
    profile.editImage = &photo.AddComponent<engine::RawImage>();
    photo.AddComponent<ProfilePicEdit>();
    // Made after Zoom so that it lies over the photo. It is a child of the stage and not of Zoom,
    // so it keeps its size and place while the photo is scaled.
    GameObject& crop = Element(world, "CaptureRect", stage, kCentre, {}, {kCropSide, kCropSide});
    profile.captureRect = &engine::RectTransform::Of(crop);
    // The frame: four light bars around the square (touches go through to the photo).
    const float t = 4;
    // The bars are pushed out by their own thickness, so the gold lies outside the capture
    // rectangle. Top and bottom are 300 + 2 * 4 = 308 long and close the corners, so the side bars
    // need only the 300.
    Picture(world, "Top", crop, "", kTop, {0, t}, {kCropSide + 2 * t, t}, palette::kGold);
    Picture(world, "Bottom", crop, "", kBottom, {0, -t}, {kCropSide + 2 * t, t}, palette::kGold);
    Picture(world, "Left", crop, "", kLeft, {-t, 0}, {t, kCropSide}, palette::kGold);
    Picture(world, "Right", crop, "", kRight, {t, 0}, {t, kCropSide}, palette::kGold);
    // The two zoom factors cancel out: 0.8 * 1.25 = 1.
    IconButton(world, "ZoomOut", editor, "UI/round_blue", "UI/Icon/back", {0.5f, 0}, {-360, 40}, 64,
               [] { ProfileUI::Instance().Zoom(1 / 1.25f); });
    IconButton(world, "ZoomIn", editor, "UI/round_blue", "UI/Icon/plus", {0.5f, 0}, {360, 40}, 64,
               [] { ProfileUI::Instance().Zoom(1.25f); });
    WideButton(world, editor, "Save", "UI/button_green", "UI/Icon/check", {-140, 26}, "SAVE", "Save",
               [] { ProfileUI::Instance().SaveImageAndUpload(); });
    WideButton(world, editor, "Cancel", "UI/button_blue", "UI/Icon/close", {140, 26}, "CANCEL", "Cancel",
               [] { ProfileUI::Instance().CloseEditor(); });
    profile.editUI->SetActive(false);
}
