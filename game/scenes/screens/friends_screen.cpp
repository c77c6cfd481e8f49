/*
 * Builds the friends screen as one canvas carrying a FriendUI component, and connects the two in
 * both directions: the component receives pointers to the labels, fields, dialogs and row
 * builders, and the buttons call its methods. The canvas holds the main panel with its tabs, list
 * and own-code column, then a layer of dialogs, then a message popup. Build runs these steps while
 * the canvas is off, adds the optional title button and result ranking, and switches the canvas on
 * only when the wiring is done. Presses look FriendUI up through Instance(), so the component made
 * here must be the one that call returns.
 */
#include "game/scenes/screens/friends_screen.h"

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/friends/friend_item.h"
#include "game/friends/friend_manager.h"
#include "game/friends/friend_ui.h"
#include "game/friends/qr_decode.h"
#include "game/scenes/screens/dialog_widgets.h"
#include "game/scenes/screens/friend_rank_panel.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"
#include "game/ui/result_ui.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using TarnCore::Friend::FriendItem;
using TarnCore::Friend::FriendUI;
using Type = engine::InputField::ContentType;
using namespace ui_widgets;

constexpr Vector2 kPanelSize{1180, 640};
// Measured from the panel's centre, the list spans -190 - 390 = -580 to 200, and the 340 wide code
// column spans 230 to 570. Both stay inside the panel's half width of 590, so a change to one of
// these numbers affects the others.
constexpr float kListWidth = 780;
constexpr float kListHeight = 372;
constexpr float kListX = -190;       // the list's centre, from the panel's centre
constexpr float kSideX = 400;        // the player's code column
constexpr float kRowWidth = kListWidth - 20;
constexpr int kCommentLimit = 40;    // characters of a request's message
constexpr int kNicknameLimit = 16;
constexpr int kCodeLimit = 16;
// Comes to 508: five places of 84 with gaps of 14, after a margin of 18.
constexpr float kTitleButtonX = 18 + 5 * (84 + 14);  // the title's top row, after the profile

// A control's action, looked up at click time: a button never holds a pointer that may die first.
std::function<void()> Call(void (FriendUI::*action)()) {
    return [action] { (FriendUI::Instance().*action)(); };
}

// InkStyle with bold moved ahead of the alignment, since the captions here are mostly centred.
LabelStyle Caption(int size, bool bold = false, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    return InkStyle(size, alignment, bold);
}

// The avatar of a row or a dialog: the first built-in picture until the friend's own is put in.
engine::Image& Avatar(World& world, GameObject& parent, Vector2 anchor, Vector2 position, float size) {
    return Picture(world, "Avatar", parent, "UI/Avatar/0", anchor, position, {size, size});
}

// A row of the lists. The friends' rows show the name and the code; the requests' rows add the message,
// the send and expiry dates.
GameObject& MakeRow(World& world, GameObject* parent, bool request) {
    GameObject& row = world.CreateObject("FriendItem", parent);
    auto& rect = engine::RectTransform::Of(row);
    rect.SetAnchors(kTop, kTop);
    rect.pivot = kTop;
    rect.sizeDelta = {kRowWidth, FriendsScreen::kRowHeight};
    // The layout reads this height, so it has to match the sizeDelta set above.
    row.AddComponent<engine::LayoutElement>().preferredHeight = FriendsScreen::kRowHeight;
    auto& item = row.AddComponent<FriendItem>();
    item.bgImage = &Picture(world, "Back", row, "UI/row", kCentre, {}, {kRowWidth, FriendsScreen::kRowHeight});
    // Same size as the plain back and laid over it, so showing this one object marks the row as
    // selected.
    engine::Image& selection = Picture(world, "Select", row, "UI/row_me", kCentre, {}, {kRowWidth, FriendsScreen::kRowHeight});
    item.selectImage = &selection.gameObject();
    item.selectImage->SetActive(false);
    item.headImage = &Avatar(world, row, kLeft, {14, 0}, 72);
    // The name starts at 100, clear of the avatar that ends at 14 + 72 = 86. Request rows put it
    // at the top to leave the lower half for the message; friends' rows centre it vertically.
    item.nameLabel = request ? &Label(world, "Name", row, kTopLeft, {100, -10}, {360, 40}, "", NameStyle(28, true))
                             : &Label(world, "Name", row, kLeft, {100, 0}, {420, 44}, "", NameStyle(30, true));
    item.fcLabel = &Label(world, "Code", row, request ? kTopRight : kRight, request ? Vector2{-16, -10} : Vector2{-20, 0},
                          {220, 40}, "", InkStyle(26, engine::TextAnchor::MiddleRight));
    // On a friend's row these three labels are not made and their pointers keep FriendItem's
    // initial values, so code that fills a row must tell the two kinds apart.
    if (request) {
        item.commentLabel = &Label(world, "Comment", row, kBottomLeft, {100, 10}, {360, 36}, "",
                                   InkStyle(22, engine::TextAnchor::MiddleLeft));
        item.sendLabel = &Label(world, "Send", row, kBottomRight, {-16, 30}, {260, 26}, "",
                                InkStyle(19, engine::TextAnchor::MiddleRight));
        item.expireLabel = &Label(world, "Expire", row, kBottomRight, {-16, 6}, {260, 26}, "",
                                  InkStyle(19, engine::TextAnchor::MiddleRight));
    }
    // The button is on the row object itself, so the whole row takes the press. The handler refers
    // to the FriendItem on that same object.
    auto& button = row.AddComponent<engine::Button>();
    button.onClick.Subscribe([&item] { item.Pressed(); });
    return row;
}

// The hint row under the friends: more friends, more hearts.
GameObject& BonusRow(World& world, GameObject& list) {
    // A child of the scrolled list, so it moves with the friends' rows, and it has a preferred
    // height of its own for the layout.
    GameObject& row = world.CreateObject("BonusItem", &list);
    auto& rect = engine::RectTransform::Of(row);
    rect.SetAnchors(kTop, kTop);
    rect.pivot = kTop;
    rect.sizeDelta = {kRowWidth, 72};
    row.AddComponent<engine::LayoutElement>().preferredHeight = 72;
    Picture(world, "Heart", row, "UI/heart_full", kLeft, {24, 0}, {48, 48});
    Label(world, "Text", row, kLeft, {90, 0}, {kRowWidth - 110, 56}, "Every friend adds hearts to each refill (up to 5 friends)!",
          InkStyle(24, engine::TextAnchor::MiddleLeft), "Friends Bonus Hint");
    return row;
}

// A tab: its plain button, the lit look on top while it is open, and a badge with the tab's count.
void BuildTab(World& world, GameObject& panel, float x, const char* text, const char* key,
              void (FriendUI::*open)(), FriendUI& ui) {
    LabelStyle style;
    style.fontSize = 28;
    style.bold = true;
    GameObject* lit = nullptr;
    // Makes the plain button first and the lit one second, at the same place and with the same
    // action, so a press works in either look. The key gives the object names, for example
    // "Friends Tab List Off" and "Friends Tab List On".
    for (const bool on : {false, true}) {
        engine::Button& tab = Button(world, std::string(key) + (on ? " On" : " Off"), panel,
                                     on ? "UI/button_blue" : "UI/button_orange", kTopLeft, {x, -34}, {236, 72}, Call(open));
        Label(world, "Text", tab.gameObject(), kCentre, {0, 3}, {210, 48}, text, style, key);
        if (on) lit = &tab.gameObject();
    }
    // One entry is added per call, here and in tabCountLabels, so the order in which BuildMain
    // makes the tabs is the index FriendUI has to use.
    ui.tabOn.push_back(lit);
    // The badge two levels above the count, so that SetTabCount shows it with the count.
    GameObject& badge = Element(world, "Badge", panel, kTopLeft, {x + 236 - 30, -22}, {44, 44});
    Picture(world, "Back", badge, "UI/badge", kCentre, {}, {44, 44});
    GameObject& holder = Element(world, "Count", badge, kCentre, {}, {44, 44});
    LabelStyle count;
    count.fontSize = 22;
    count.bold = true;
    ui.tabCountLabels.push_back(&Label(world, "Label", holder, kCentre, {0, 1}, {40, 36}, "0", count));
    badge.SetActive(false);
}

// An action bar under the list: two buttons for the selected row.
GameObject& ActionBar(World& world, GameObject& panel, const char* name, const char* leftText, const char* leftKey,
                      const char* leftSprite, const char* leftIcon, void (FriendUI::*left)(), const char* rightText,
                      const char* rightKey, const char* rightSprite, const char* rightIcon, void (FriendUI::*right)()) {
    // The bar takes the list's centre and width. Its buttons run from 60 to 380 and from 400 to
    // 720, which leaves 20 between them.
    GameObject& bar = Element(world, name, panel, kBottom, {kListX, 22}, {kListWidth, kButtonHeight});
    TextButton(world, bar, "Left", leftSprite, kLeft, {60, 0}, 320, leftText, leftKey, Call(left), leftIcon);
    TextButton(world, bar, "Right", rightSprite, kRight, {-60, 0}, 320, rightText, rightKey, Call(right), rightIcon);
    bar.SetActive(false);
    return bar;
}

// Builds the main panel and leaves it hidden. The tabs are made in the order list, sent, received,
// and the list has to exist before the bonus row, which is placed inside it.
void BuildMain(World& world, GameObject& canvas, FriendUI& ui) {
    GameObject& panel = DimmedPanel(world, canvas, "FriendUI",
                                    {.size = kPanelSize, .drop = -20, .ribbon = {440, 100}, .title = {340, 60}},
                                    "FRIENDS", "Friends Title");
    // DimmedPanel returns the inner panel; its parent is the whole dimmed screen. FriendUI gets
    // both, so the panel can be hidden apart from the screen.
    GameObject& root = *panel.parent();
    ui.uiRoot = &root;
    ui.listUI = &panel;
    IconButton(world, "Close", panel, "UI/round_orange", "UI/Icon/close", {1, 1}, {18, 18}, 84, Call(&FriendUI::Hide));

    BuildTab(world, panel, 30, "FRIENDS", "Friends Tab List", &FriendUI::ShowList, ui);
    BuildTab(world, panel, 30 + 256, "SENT", "Friends Tab Sent", &FriendUI::ShowWaitList, ui);
    BuildTab(world, panel, 30 + 512, "RECEIVED", "Friends Tab Received", &FriendUI::ShowRequestList, ui);

    ui.listRoot = &ScrollList(world, "List", panel, kTop, {kListX, -122}, {kListWidth, kListHeight}, 6);
    // The two row builders differ only in the request flag. They capture nothing and take the
    // world and parent at each call, so FriendUI can make rows whenever a list changes.
    ui.friendListPrefab = [](World& w, GameObject* parent) -> GameObject& { return MakeRow(w, parent, false); };
    ui.friendRequestPrefab = [](World& w, GameObject* parent) -> GameObject& { return MakeRow(w, parent, true); };
    ui.bonusItem = &BonusRow(world, ui.listRoot->gameObject());

    // The three bars lie in the same spot, one for each tab, and start off; at most one should be
    // on at a time.
    ui.listEditUI = &ActionBar(world, panel, "ListEditUI", "Nickname", "Friends Nickname", "UI/button_blue", "UI/Icon/edit",
                               &FriendUI::ShowNickname, "Remove", "Friends Remove", "UI/button_orange", "UI/Icon/close",
                               &FriendUI::ShowRemoveFriend);
    ui.listWaitUI = &ActionBar(world, panel, "ListWaitUI", "Send again", "Friends Resend", "UI/button_blue", "UI/Icon/mail",
                               &FriendUI::ShowResend, "Take back", "Friends Cancel Request", "UI/button_orange",
                               "UI/Icon/close", &FriendUI::ShowCancelRequest);
    ui.listRequestUI = &ActionBar(world, panel, "ListRequestUI", "Accept", "Friends Accept", "UI/button_green",
                                  "UI/Icon/check", &FriendUI::ShowAccept, "Reject", "Friends Reject", "UI/button_orange",
                                  "UI/Icon/close", &FriendUI::ShowReject);

    // The player's own code and the ways to pass it on.
    GameObject& side = Element(world, "OwnCode", panel, kTop, {kSideX, -122}, {340, 480});
    ui.optionUI = &side;
    Picture(world, "Back", side, "UI/row_me", kTop, {}, {340, 130});
    Label(world, "Caption", side, kTop, {0, -14}, {300, 34}, "YOUR FRIEND CODE", Caption(22), "Friends Your Code");
    // The first of two labels for the player's code; the other is in the dialog that confirms a
    // new code. FriendUI holds them in a list so that both can show the same text.
    ui.fcLabels.push_back(&Label(world, "Code", side, kTop, {0, -52}, {310, 64}, "", Caption(44, true)));
    // Buttons 164 wide at -86 and 86 leave a gap of 8 and together span 336, the width of the Add
    // button below.
    TextButton(world, side, "Share", "UI/button_blue", kTop, {-86, -150}, 164, "Share", "Friends Share", Call(&FriendUI::ShareFC),
               "UI/Icon/share");
    TextButton(world, side, "NewCode", "UI/button_orange", kTop, {86, -150}, 164, "New", "Friends New Code",
               Call(&FriendUI::ShowNewCode), "UI/Icon/retry");
    TextButton(world, side, "QR", "UI/button_blue", kTop, {-86, -246}, 164, "QR", "Friends QR", Call(&FriendUI::ShowQR),
               "UI/Icon/qr");
    TextButton(world, side, "Scan", "UI/button_blue", kTop, {86, -246}, 164, "Scan", "Friends Scan",
               Call(&FriendUI::ShowQRScanner), "UI/Icon/camera");
    // ShowAdd takes an argument, so it cannot go through Call, which accepts only methods without
    // one.
    TextButton(world, side, "Add", "UI/button_green", kTop, {0, -346}, 336, "Add a friend", "Friends Add",
               [] { FriendUI::Instance().ShowAdd(""); }, "UI/Icon/plus");
    // The key is FriendUI's own constant, so the notice built here and the code that uses that key
    // cannot drift apart.
    ui.shareNotice = &Label(world, "Shared", side, kTop, {0, -424}, {340, 56},
                            "The text is on the clipboard.", InkStyle(20), FriendUI::kSharedKey);
    ui.shareNotice->gameObject().SetActive(false);
    // The panel is closed by its root; the canvas itself is switched on by Build.
    root.SetActive(false);
}

// The dialogs of the actions, over the screen.
void BuildDialogs(World& world, GameObject& layer, FriendUI& ui) {
    {
        // Dialog returns the inner panel, and the parent is the object to show or hide. Each block
        // below stores panel.parent() for that reason; storing the panel would leave the
        // surrounding part out.
        GameObject& panel = Dialog(world, layer, "AddUI", {760, 470}, "ADD A FRIEND", "Friends Add Title", Call(&FriendUI::HideAdd));
        ui.addUI = panel.parent();
        ui.addLabel = &Label(world, "Info", panel, kTop, {0, -80}, {680, 44}, "", InkStyle(24));
        // The entry fields limit what can be typed: 16 characters for a code and 40 for a message,
        // the same message limit as when a request is sent again.
        ui.friendCodeField = &TextEntry(world, panel, "Code", {0, -134}, 560, "Friend code", "Friends Code Hint",
                                        Type::Standard, kCodeLimit);
        ui.commentField = &TextEntry(world, panel, "Comment", {0, -218}, 560, "A message (optional)",
                                     "Friends Comment Hint", Type::Standard, kCommentLimit);
        TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "Send", "Friends Send",
                   Call(&FriendUI::ConfirmAdd), "UI/Icon/check");
    }
    // One row of the table below, for dialogs that differ only in texts, actions and target
    // fields. The double pointers are addresses of FriendUI members, through which the loop stores
    // the widgets it makes; they are used only during this call.
    struct Asked {
        const char* name;
        const char* title;
        const char* titleKey;
        void (FriendUI::*confirm)();
        void (FriendUI::*close)();
        engine::GameObject** dialog;
        engine::Text** nameLabel;
        engine::Image** avatar;
        engine::Text** comment;
    };
    // The cast on Remove picks the form without arguments, which the table's member pointer needs.
    // Its last entry has no comment label.
    const Asked asked[] = {
        {"AcceptUI", "ACCEPT", "Friends Accept Title", &FriendUI::ConfirmAccept, &FriendUI::HideAccept, &ui.acceptUI,
         &ui.acceptNameLabel, &ui.acceptAvatarImage, &ui.acceptCommentLabel},
        {"RejectUI", "REJECT", "Friends Reject Title", &FriendUI::ConfirmReject, &FriendUI::HideReject, &ui.rejectUI,
         &ui.rejectNameLabel, &ui.rejectAvatarImage, &ui.rejectCommentLabel},
        {"RemoveUI", "REMOVE FRIEND", "Friends Remove Title", static_cast<void (FriendUI::*)()>(&FriendUI::Remove),
         &FriendUI::HideRemove, &ui.removeUI, &ui.removeNameLabel, &ui.removeAvatarImage, nullptr},
    };
    for (const Asked& a : asked) {
        GameObject& panel = Dialog(world, layer, a.name, {720, 400}, a.title, a.titleKey, Call(a.close));
        *a.dialog = panel.parent();
        *a.avatar = &Avatar(world, panel, kTop, {-220, -80}, 96);
        *a.nameLabel = &Label(world, "Name", panel, kTop, {60, -98}, {440, 48}, "", NameStyle(32, true));
        // With no comment target there is no message to show, so the dialog gets a fixed,
        // translated question in the same place.
        if (a.comment) *a.comment = &Label(world, "Comment", panel, kTop, {60, -150}, {440, 44}, "", InkStyle(24));
        else Label(world, "Info", panel, kTop, {60, -150}, {440, 44}, "Remove this friend?", InkStyle(24), "Friends Remove Info");
        TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "OK", "Account Confirm",
                   Call(a.confirm), "UI/Icon/check");
    }
    {
        GameObject& panel = Dialog(world, layer, "NicknameUI", {720, 430}, "NICKNAME", "Friends Nickname Title",
                                   Call(&FriendUI::HideNickname));
        ui.nicknameUI = panel.parent();
        ui.nicknameAvatarImage = &Avatar(world, panel, kTop, {-240, -80}, 80);
        ui.nicknameShowLabel = &Label(world, "Shown", panel, kTop, {50, -94}, {480, 48}, "", NameStyle(30, true));
        // Built without hint text; the placeholder's text object is passed to FriendUI below so
        // that it can be set while the game runs.
        ui.nicknameField = &TextEntry(world, panel, "Nickname", {0, -176}, 560, "", "", Type::Standard, kNicknameLimit);
        // The field holds its placeholder under a more general type, so it is cast to Text.
        // nicknamePlacehold is null if there is no placeholder or it is another kind of widget.
        ui.nicknamePlacehold = ui.nicknameField->placeholder.Get() ? dynamic_cast<engine::Text*>(ui.nicknameField->placeholder.Get())
                                                                   : nullptr;
        TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "OK", "Account Confirm",
                   Call(&FriendUI::SetNickname), "UI/Icon/check");
    }
    {
        GameObject& panel = Dialog(world, layer, "CancelUI", {720, 380}, "TAKE BACK", "Friends Cancel Title",
                                   Call(&FriendUI::HideCancel));
        ui.cancelUI = panel.parent();
        Label(world, "Info", panel, kTop, {0, -84}, {640, 40}, "Take back your request to the code", InkStyle(24),
              "Friends Cancel Info");
        // The code has a label of its own, since the sentence above is translated as fixed text
        // and ends just before it.
        ui.cancelFCLabel = &Label(world, "Code", panel, kTop, {0, -140}, {500, 56}, "", Caption(40, true));
        TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "OK", "Account Confirm",
                   Call(&FriendUI::ConfirmCancelRequest), "UI/Icon/check");
    }
    {
        GameObject& panel = Dialog(world, layer, "ResendUI", {720, 420}, "SEND AGAIN", "Friends Resend Title",
                                   Call(&FriendUI::HideResend));
        ui.resendUI = panel.parent();
        ui.resendFCLabel = &Label(world, "Code", panel, kTop, {0, -92}, {500, 56}, "", Caption(40, true));
        // Separate from the add dialog's commentField, so the two messages do not share one text.
        ui.resendCommentField = &TextEntry(world, panel, "Comment", {0, -166}, 560, "A message (optional)",
                                           "Friends Comment Hint", Type::Standard, kCommentLimit);
        TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "Send", "Friends Send",
                   Call(&FriendUI::ConfirmResend), "UI/Icon/check");
    }
    {
        GameObject& panel = Dialog(world, layer, "QRUI", {560, 600}, "MY QR CODE", "Friends QR Title", Call(&FriendUI::HideQR));
        ui.qrUI = panel.parent();
        // The 400 white plate shows 10 on each side of the 380 image. A QR code needs a light
        // margin round it to be read, so keep the image smaller than the plate.
        GameObject& code = Element(world, "Code", panel, kTop, {0, -78}, {400, 400});
        Picture(world, "Back", code, "", kCentre, {}, {400, 400}, palette::kWhite);
        // A RawImage, since the picture is a texture made while the game runs and not one of the
        // named sprites.
        ui.qrImage = &Element(world, "Image", code, kCentre, {}, {380, 380}).AddComponent<engine::RawImage>();
        Label(world, "Info", panel, kBottom, {0, 40}, {480, 40}, "Let your friend scan it.", InkStyle(24), "Friends QR Info");
    }
    {
        GameObject& panel = Dialog(world, layer, "ScannerUI", {720, 600}, "SCAN A CODE", "Friends Scan Title",
                                   Call(&FriendUI::CloseQRScanner));
        ui.scannerUI = panel.parent();
        GameObject& view = Element(world, "View", panel, kTop, {0, -78}, {560, 420});
        Picture(world, "Back", view, "", kCentre, {}, {560, 420}, palette::kNight);
        // The preview is an element of its own so that QRDecode can be given its transform alone;
        // the dark plate behind it is not part of that transform and stays put.
        GameObject& preview = Element(world, "Preview", view, kCentre, {}, {560, 420});
        ui.scannerImage = &preview.AddComponent<engine::RawImage>();
        ui.scannerImage->color = engine::Color::Clear();  // until the camera's first picture
        Label(world, "Info", panel, kBottom, {0, 34}, {640, 40}, "Hold your friend's QR code in front of the camera.",
              InkStyle(22), "Friends Scan Info");
        // The decoder's object is under the dialog layer and not inside the scanner dialog, so
        // hiding the dialog does not switch the decoder off. Stopping it is a separate step.
        auto& scanner = world.CreateObject("QRDecode", &layer).AddComponent<QRDecode>();
        scanner.imageTransform = &engine::RectTransform::Of(preview);
        ui.qrscanner = &scanner;
    }
    {
        // This dialog asks first, and the next one shows the result. Both close through
        // HideNewCode, which therefore has to work whichever of the two is open.
        GameObject& panel = Dialog(world, layer, "NewCodeUI", {760, 360}, "NEW FRIEND CODE", "Friends New Code Title",
                                   Call(&FriendUI::HideNewCode));
        ui.newCodeUI = panel.parent();
        Label(world, "Info", panel, kTop, {0, -100}, {680, 80}, "Get a new code? Your old code stops working.",
              InkStyle(26), "Friends New Code Info");
        TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "OK", "Account Confirm",
                   Call(&FriendUI::GetNewFC), "UI/Icon/check");
    }
    {
        GameObject& panel = Dialog(world, layer, "NewCodeCompleteUI", {760, 360}, "NEW FRIEND CODE",
                                   "Friends New Code Title", Call(&FriendUI::HideNewCode));
        ui.newCodeCompleteUI = panel.parent();
        Label(world, "Info", panel, kTop, {0, -84}, {680, 40}, "Your new code:", InkStyle(26), "Friends New Code Done");
        // Added after the label in the main panel, so it is the second entry of fcLabels.
        // BuildMain has to run before BuildDialogs to keep that order.
        ui.fcLabels.push_back(&Label(world, "Code", panel, kTop, {0, -150}, {500, 64}, "", Caption(48, true)));
        TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "OK", "Account Confirm",
                   Call(&FriendUI::HideNewCode), "UI/Icon/check");
    }
}

}  // namespace

// Either pointer may be null: without a title there is no button or change badge, and without a
// ranking layer no result ranking, and the matching FriendUI fields keep their initial values. The
// returned reference is to the component on the canvas and lasts only as long as that object.
FriendUI& FriendsScreen::Build(World& world, GameObject* title, GameObject* rankingLayer) {
    GameObject& canvas = MakeCanvas(world, "FriendsCanvas", kSortingOrder);
    canvas.SetActive(false);  // the screen starts once wired
    auto& ui = canvas.AddComponent<FriendUI>();
    BuildMain(world, canvas, ui);
    // The dialogs get a full-size layer after the main panel, and the message popup follows them,
    // so a message lies over an open dialog.
    GameObject& layer = Fill(world, "FriendDialogs", canvas);
    BuildDialogs(world, layer, ui);
    // The popup's parts come back in one struct and are copied to FriendUI one by one; its button
    // closes it through HideConnect.
    const MessagePopup popup = BuildMessagePopup(world, canvas, "ConnectUI", [] { FriendUI::Instance().HideConnect(); });
    ui.connectUI = popup.root;
    ui.connectLabel = popup.label;
    ui.connectSpinner = popup.spinner;
    ui.connectButton = popup.button;

    if (title) {
        engine::Button& button = IconButton(world, "Friends", *title, "UI/round_orange", "UI/Icon/friends", {0, 1},
                                            {kTitleButtonX, -18}, 84, [] { FriendUI::Instance().Show(); });
        // The count badge hangs on the button's top right corner and starts hidden. changeUI is
        // the badge as a whole and changeCountLabel only its number, so both are needed to show a
        // count.
        GameObject& badge = Element(world, "ChangeUI", button.gameObject(), kTopRight, {8, 8}, {40, 40});
        Picture(world, "Back", badge, "UI/badge", kCentre, {}, {40, 40});
        LabelStyle count;
        count.fontSize = 22;
        count.bold = true;
        ui.changeCountLabel = &Label(world, "Count", badge, kCentre, {0, 1}, {36, 34}, "", count);
        badge.SetActive(false);
        ui.changeUI = &badge;
    }
    // The checks run in this order so that ResultUI::Instance() is called only after Peek has
    // found one. The result screen must therefore be built before this one, with its root set, or
    // the ranking and notices are left out.
    if (rankingLayer && ResultUI::Peek() && ResultUI::Instance().root)
        FriendRankPanel::Build(world, *rankingLayer, *ResultUI::Instance().root, ui);
    // Comes after the ranking panel too, because that also fills fields of ui.
    canvas.SetActive(true);
    TarnCore::Friend::FriendManager::Instance();  // loads the stored list (the hearts exist by now)
    return ui;
}
