/*
 * Builds the widgets of the account screens once, hidden, and leaves the running of them to a
 * single AccountUI component on the same canvas. Each builder creates a dimmed root with a panel
 * on it, then stores that root and its input fields in the AccountUI's pointers, which is how the
 * component later shows dialogs and reads what was typed. Control flows the other way through the
 * buttons, whose handlers look up AccountUI::Instance() when clicked. The AccountUI therefore has
 * to exist before the first builder runs. Dialogs, reminders and the popup hang under separate
 * parents, so each group can be shown without the others.
 */
#include "game/scenes/screens/account_dialogs.h"

#include <functional>
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/localisation/localization_manager.h"
#include "game/online/account_ui.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"
#include "game/ui/localized_label.h"

namespace TarnCore::Account {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using namespace ui_widgets;

constexpr float kFieldHeight = 66;
constexpr float kButtonHeight = 84;

// A control's action: looked up at click time, so a button never holds a pointer that may die first.
std::function<void()> Call(void (AccountUI::*action)()) {
    // Only the pointer to the method is captured, so this fits methods without arguments. Handlers
    // that pass one, such as ShowName(0) or CloseConnectPopup(false), are written as their own
    // lambdas.
    return [action] { (AccountUI::Instance().*action)(); };
}


// A dialog: the screen dims under it, a light panel pops up with a ribbon carrying its title and a round
// close control on its corner. Returns the panel; the dialog (the dimmed root) is its parent.
GameObject& Dialog(World& world, GameObject& layer, const char* name, Vector2 size, const char* title,
                   const char* titleKey, std::function<void()> onClose) {
    // DimmedPanel returns the inner panel, so the builders add their controls to it and reach the
    // dimmed root through panel.parent().
    GameObject& panel = DimmedPanel(world, layer, name,
                                    {.size = size, .drop = -16, .ribbon = {460, 104}, .title = {340, 58},
                                     .titleSize = 38, .unscaled = true},
                                    title, titleKey);
    // An empty function means no close control at all, rather than a button that does nothing.
    if (onClose)
        IconButton(world, "Close", panel, "UI/round_orange", "UI/Icon/close", {1, 1}, {20, 20}, 80, std::move(onClose));
    // The root is switched off, not the panel, so that the dimming disappears together with the
    // dialog. AccountUI is given this same root to show and hide.
    panel.parent()->SetActive(false);
    return panel;
}

// One line of the panel's text (an explanation above the fields).
void Info(World& world, GameObject& panel, float y, const char* text, const char* key) {
    LabelStyle style = InkStyle(24);
    Label(world, "Info", panel, kTop, {0, y}, {620, 40}, text, style, key);
}

// A text entry on a light rounded box, with a grey hint while it is empty.
engine::InputField& Field(World& world, GameObject& panel, const char* name, Vector2 position, float width,
                          const char* hint, const char* hintKey, engine::InputField::ContentType type, int limit) {
    // The box, the typed text and the hint are one object with two child labels. Both labels take
    // the same rectangle with a margin of 22 on either side: a field 560 wide gives labels 516
    // wide and 54 high.
    GameObject& o = Element(world, name, panel, kTop, position, {width, kFieldHeight});
    auto& back = o.AddComponent<engine::Image>();
    back.sprite = "UI/row";
    auto& field = o.AddComponent<engine::InputField>();
    field.contentType = type;
    // The limit counts characters and differs by caller: 16 for a new name, 32 for the login name,
    // 128 for passwords, 6 for a mailed code.
    field.characterLimit = limit;
    field.normalColor = engine::Color::White();
    field.pressedColor = {0.9f, 0.95f, 1, 1};

    // No key is passed here, because this label holds what the player types; the hint below is
    // fixed wording and has one.
    engine::Text& text = Label(world, "Text", o, kLeft, {22, 0}, {width - 44, kFieldHeight - 12}, "",
                               InkStyle(30, engine::TextAnchor::MiddleLeft));
    LabelStyle hintStyle = InkStyle(28, engine::TextAnchor::MiddleLeft);
    // The ink colour at 45% opacity, so the hint cannot be mistaken for typed text.
    hintStyle.color = {palette::kInk.r, palette::kInk.g, palette::kInk.b, 0.45f};
    engine::Text& placeholder = Label(world, "Hint", o, kLeft, {22, 0}, {width - 44, kFieldHeight - 12}, hint,
                                      hintStyle, hintKey);
    // The field keeps plain pointers to its labels. They are children of the field's own object,
    // so they should not be destroyed or replaced separately from it.
    field.textComponent = &text;
    field.placeholder = &placeholder;
    return field;
}

// A wide button with a label (and an optional icon before it).
engine::Button& TextButton(World& world, GameObject& parent, const char* name, const char* sprite, Vector2 anchor,
                           Vector2 position, float width, const char* text, const char* key,
                           std::function<void()> onClick, const char* icon = nullptr) {
    engine::Button& button = Button(world, name, parent, sprite, anchor, position, {width, kButtonHeight}, std::move(onClick));
    LabelStyle style;
    style.fontSize = 32;
    style.bold = true;
    // An icon takes 56 units from the left of the label, and moving the label by half of that
    // keeps its right edge in place. On a button 280 wide, the label without an icon is 240 wide
    // and runs from 20 to 260; with one it is 184 wide, shifted by 28, and runs from 76 to 260,
    // clear of the icon, which ends at 66.
    const float iconSpace = icon ? 56 : 0;
    if (icon) Picture(world, "Icon", button.gameObject(), icon, kLeft, {20, 3}, {46, 46});
    Label(world, "Text", button.gameObject(), kCentre, {iconSpace / 2, 3}, {width - 40 - iconSpace, 56}, text, style, key);
    return button;
}

// A plain text link ("Forgot password?").
engine::Button& Link(World& world, GameObject& parent, const char* name, Vector2 anchor, Vector2 position,
                     const char* text, const char* key, std::function<void()> onClick) {
    GameObject& o = Element(world, name, parent, anchor, position, {300, 48});
    // The image is fully transparent but has to be there: the label alone is what the player sees,
    // while this rectangle of 300 by 48 takes the click.
    o.AddComponent<engine::Image>().color = engine::Color::Clear();  // the hit area
    auto& button = o.AddComponent<engine::Button>();
    button.onClick.Subscribe(std::move(onClick));
    LabelStyle style = InkStyle(24);
    style.color = engine::Color::Hex(0x2a6fc9);
    Label(world, "Text", o, kCentre, {}, {300, 44}, text, style, key);
    return button;
}

using Type = engine::InputField::ContentType;

// The two rows both e-mail dialogs share: the address with its send button, the mailed code with its OK.
void EmailAndCode(World& world, GameObject& panel, engine::InputField*& emailField, engine::InputField*& codeField,
                  std::function<void()> send, std::function<void()> confirm) {
    // The field pointers are references to AccountUI's own members, so assigning them here wires
    // the component directly. The tops differ so that the centres line up: the field starts at 140
    // and is 66 high, the button starts at 131 and is 84 high, and both are centred at 173.
    // Across, the field covers -350 to 110 and the button 130 to 350, which leaves a gap of 20 and
    // margins of 40 in a panel 780 wide.
    emailField = &Field(world, panel, "EmailField", {-120, -140}, 460, "E-mail address", "Account Email Hint",
                        Type::EmailAddress, 254);
    TextButton(world, panel, "SendCode", "UI/button_blue", kTop, {240, -131}, 220, "Send code", "Account Send Code", send);
    // The second row repeats the first one 96 units lower; move a field and its button together to
    // keep them level.
    codeField = &Field(world, panel, "CodeField", {-120, -236}, 460, "Code from the e-mail", "Account Code Hint",
                       Type::IntegerNumber, 6);
    TextButton(world, panel, "Confirm", "UI/button_green", kTop, {240, -227}, 220, "OK", "Account Confirm", confirm,
               "UI/Icon/check");
}

void BuildName(World& world, GameObject& layer, AccountUI& ui) {
    GameObject& panel = Dialog(world, layer, "NameUI", {720, 380}, "YOUR NAME", "Account Name Title", Call(&AccountUI::CloseName));
    // The stored object is the dimmed root, not the panel, as in every dialog builder here.
    ui.nameUI = panel.parent();
    ui.nameField = &Field(world, panel, "NameField", {0, -120}, 560, "Type your name", "Account Name Hint", Type::Standard, 16);
    TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "OK", "Account Confirm",
               Call(&AccountUI::ConfirmName), "UI/Icon/check");
}

void BuildSetEmail(World& world, GameObject& layer, AccountUI& ui) {
    GameObject& panel = Dialog(world, layer, "SetEmailUI", {780, 380}, "SET A PASSWORD", "Account Set Email Title",
                               Call(&AccountUI::CloseSetEmail));
    ui.setEmailUI = panel.parent();
    Info(world, panel, -84, "First we send a code to your e-mail address.", "Account Set Email Info");
    // There is no button at the bottom of this dialog: the OK beside the code field is its
    // confirmation. Both field pointers are filled in by this call.
    EmailAndCode(world, panel, ui.setEmailField, ui.setEmailVerifyField, Call(&AccountUI::SendSetEmailVerify),
                 Call(&AccountUI::ConfirmSetEmailVerify));
}

void BuildPassword(World& world, GameObject& layer, AccountUI& ui) {
    GameObject& panel = Dialog(world, layer, "PasswordUI", {720, 440}, "CHOOSE A PASSWORD", "Account Password Title",
                               Call(&AccountUI::ClosePassword));
    ui.passwordUI = panel.parent();
    // The two entries are only collected here; nothing in this builder compares them, so that
    // belongs to the confirm action. Rows are 84 apart, the field height of 66 plus a gap of 18.
    ui.passwordFieldA = &Field(world, panel, "PasswordA", {0, -104}, 560, "Password", "Account Password Hint", Type::Password, 128);
    ui.passwordFieldB = &Field(world, panel, "PasswordB", {0, -188}, 560, "Password again", "Account Password Again Hint",
                                Type::Password, 128);
    TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "OK", "Account Confirm",
               Call(&AccountUI::ConfirmSetPassword), "UI/Icon/check");
}

void BuildChangePassword(World& world, GameObject& layer, AccountUI& ui) {
    // This dialog and PasswordUI share ClosePassword as their close action, so a change to that
    // method affects both.
    GameObject& panel = Dialog(world, layer, "ChangePWUI", {720, 540}, "CHANGE PASSWORD", "Account Change Password Title",
                               Call(&AccountUI::ClosePassword));
    ui.changePWUI = panel.parent();
    ui.changePWOldField = &Field(world, panel, "OldPassword", {0, -96}, 560, "Current password", "Account Old Password Hint",
                                  Type::Password, 128);
    ui.changePWNewFieldA = &Field(world, panel, "NewPasswordA", {0, -180}, 560, "New password", "Account New Password Hint",
                                   Type::Password, 128);
    ui.changePWNewFieldB = &Field(world, panel, "NewPasswordB", {0, -264}, 560, "Password again",
                                   "Account Password Again Hint", Type::Password, 128);
    // The link sits just above the confirm button: the button covers 36 to 120 from the bottom and
    // the link 128 to 176. The last field ends 330 below the top of a panel 540 high, which leaves
    // 34 free above the link.
    Link(world, panel, "Forgot", kBottom, {0, 128}, "Forgot password?", "Account Forgot Password", Call(&AccountUI::ShowForget));
    TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "OK", "Account Confirm",
               Call(&AccountUI::ConfirmChangePassword), "UI/Icon/check");
}

void BuildLogin(World& world, GameObject& layer, AccountUI& ui) {
    GameObject& panel = Dialog(world, layer, "LoginUI", {760, 500}, "LOG IN", "Account Login Title", Call(&AccountUI::CloseLogin));
    ui.loginUI = panel.parent();
    Info(world, panel, -84, "Logging in replaces the progress on this device with your account's.", "Account Login Info");
    ui.loginNameField = &Field(world, panel, "LoginName", {0, -140}, 560, "Name", "Account Login Name Hint", Type::Standard, 32);
    // Measured from the top, this field ends at 290 and the link below starts at 324. A further
    // row would need a taller panel than 500.
    ui.loginPasswordField = &Field(world, panel, "LoginPassword", {0, -224}, 560, "Password", "Account Password Hint",
                                    Type::Password, 128);
    Link(world, panel, "Forgot", kBottom, {0, 128}, "Forgot password?", "Account Forgot Password", Call(&AccountUI::ShowForget));
    TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "OK", "Account Confirm",
               Call(&AccountUI::ConfirmLogin), "UI/Icon/check");
}

void BuildForget(World& world, GameObject& layer, AccountUI& ui) {
    GameObject& panel = Dialog(world, layer, "ForgetUI", {780, 380}, "FORGOTTEN PASSWORD", "Account Forget Title",
                               Call(&AccountUI::HideFroget));
    ui.forgetUI = panel.parent();
    // The line covers 84 to 124 below the top and the first field starts at 140, so a text that
    // needs a second line would run into the field.
    Info(world, panel, -84, "Enter your account's e-mail address and we send you a code.", "Account Forget Info");
    EmailAndCode(world, panel, ui.forgetEmailField, ui.forgetEmailVerifyField, Call(&AccountUI::SendForgetEmailVerify),
                 Call(&AccountUI::ConfirmForget));
}

void BuildForgetChangePassword(World& world, GameObject& layer, AccountUI& ui) {
    GameObject& panel = Dialog(world, layer, "ForgetChangePWUI", {720, 440}, "NEW PASSWORD", "Account New Password Title",
                               [] {
                                   // Closing only hides the root and calls no AccountUI method.
                                   // The pointer is read at click time and checked, since it is
                                   // null until this builder has stored the root.
                                   if (auto* dialog = AccountUI::Instance().forgetChangePWUI) dialog->SetActive(false);
                               });
    ui.forgetChangePWUI = panel.parent();
    ui.forgetChangePWField = &Field(world, panel, "PasswordA", {0, -104}, 560, "New password", "Account New Password Hint",
                                     Type::Password, 128);
    ui.forgetChangePWFieldB = &Field(world, panel, "PasswordB", {0, -188}, 560, "Password again",
                                      "Account Password Again Hint", Type::Password, 128);
    TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "OK", "Account Confirm",
               Call(&AccountUI::ConfirmForgetChangePassword), "UI/Icon/check");
}

// The wording of one reminder. The pointers are not owned and are read only while the reminder is
// built; callers pass string literals. The struct is filled by position and every member has the
// same type, so the compiler will not notice two swapped entries: keep the order of members and
// initialisers in step.
struct Reminder {
    const char* name;
    const char* title;
    const char* titleKey;
    const char* icon;
    const char* text;
    const char* key;
    const char* actionText;
    const char* actionKey;
};

void BuildReminder(World& world, GameObject& root, const Reminder& r, std::function<void()> action,
                   engine::GameObject*& slot) {
    GameObject& panel = Dialog(world, root, r.name, {760, 370}, r.title, r.titleKey, Call(&AccountUI::HideRemind));
    // The slot is a reference to one of AccountUI's pointers, so one builder can serve both
    // reminders.
    slot = panel.parent();
    Picture(world, "Icon", panel, r.icon, kTop, {0, -66}, {64, 64});
    const char* text = r.text;
    const char* key = r.key;
    const char* actionText = r.actionText;
    const char* actionKey = r.actionKey;
    Label(world, "Text", panel, kTop, {0, -140}, {680, 84}, text, InkStyle(26), key);
    // Later and the corner close control do the same thing. The two buttons are 260 wide and
    // centred at -150 and 150, which leaves 40 between them.
    TextButton(world, panel, "Later", "UI/button_blue", kBottom, {-150, 34}, 260, "Later", "Account Later",
               Call(&AccountUI::HideRemind));
    TextButton(world, panel, "Action", "UI/button_green", kBottom, {150, 34}, 260, actionText, actionKey,
               [action] {
                   // The reminder is hidden first, so it is already gone when the action opens its
                   // dialog. The action is captured by copy because the parameter ends with this
                   // function, long before a click.
                   AccountUI::Instance().HideRemind();
                   action();
               });
}

// A slow endless turn, for the waiting spinner.
std::shared_ptr<const engine::AnimatorController> SpinController() {
    // Built on the first call and shared from then on; the controller is const, so all users can
    // hold the same one.
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        engine::AnimationClip turn;
        turn.duration = 1.2f;
        turn.loop = true;
        // The last key falls on the clip's duration and is a whole turn from the first, so the
        // loop restarts at the same angle without a visible jump.
        turn.rotationZ = {{0, 0}, {1.2f, -360}};
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState("Turn", turn);
        return c;
    }();
    return controller;
}

void BuildPopup(World& world, GameObject& layer, AccountUI& ui) {
    // Put together without Dialog, as it has no ribbon, title or corner control. The parent passed
    // in is the canvas itself, so the popup can appear while the dialogs and reminders are hidden.
    GameObject& root = Fill(world, "ConnectUI", layer);
    root.AddComponent<engine::Image>().color = palette::kDim;
    GameObject& panel = Element(world, "Panel", root, kCentre, {0, 0}, {860, 280});
    Animate(panel, PopController(), true);
    Picture(world, "Back", panel, "UI/panel", kCentre, {}, {860, 280});
    // Starts empty; the message is set through this pointer when the popup is used.
    ui.connectLabel = &Label(world, "Message", panel, kTop, {0, -40}, {780, 110}, "", InkStyle(30));
    engine::Image& spinner = Picture(world, "Spinner", panel, "UI/Hud/spinner", kBottom, {0, 40}, {72, 72},
                                     engine::Color::Hex(0x2a6fc9));
    // The spinner has to turn about its middle, not its bottom edge. Moving the pivot up by half
    // its height of 72 changes the position from 40 to 76, which leaves the picture where it was.
    spinner.rectTransform()->pivot = kCentre;
    spinner.rectTransform()->anchoredPosition = {0, 76};
    Animate(spinner.gameObject(), SpinController(), true);
    ui.connectSpinner = &spinner.gameObject();
    engine::Button& close = TextButton(world, panel, "OK", "UI/button_green", kBottom, {0, 30}, 260, "OK", "Account Confirm",
                                       [] { AccountUI::Instance().CloseConnectPopup(false); }, "UI/Icon/check");
    // The button lies over the spinner at the bottom centre (30 to 114 against 40 to 112), so only
    // one of them should be visible at a time. Both are handed over as objects for that reason.
    ui.connectButton = &close.gameObject();
    ui.connectUI = &root;
    root.SetActive(false);
}

}  // namespace

// Creates the canvas and the component first, since each builder below writes into the AccountUI
// it is given.
AccountUI& AccountDialogs::Build(World& world) {
    GameObject& canvas = MakeCanvas(world, "AccountCanvas", kSortingOrder);
    // On the canvas, which stays active: the component is found while every dialog is hidden.
    AccountUI& accountUI = canvas.AddComponent<AccountUI>();

    GameObject& layer = Fill(world, "AccountRoot", canvas);
    accountUI.uiRoot = &layer;
    BuildName(world, layer, accountUI);
    BuildSetEmail(world, layer, accountUI);
    BuildPassword(world, layer, accountUI);
    BuildChangePassword(world, layer, accountUI);
    BuildLogin(world, layer, accountUI);
    BuildForget(world, layer, accountUI);
    BuildForgetChangePassword(world, layer, accountUI);
    // A dialog is now hidden twice, by its own root and by this layer. To show one, both have to
    // be active.
    layer.SetActive(false);

    GameObject& remind = Fill(world, "RemindRoot", canvas);
    accountUI.remindRoot = &remind;
    // The reminders have their own root, so showing one does not need the dialogs' layer. As
    // there, the root and the reminder both have to be active.
    BuildReminder(world, remind,
                  {"RemindNameUI", "YOUR NAME", "Account Name Title", "UI/Icon/user",
                   "Give yourself a name, so that your friends find you on the boards!", "Account Remind Name",
                   "Choose a name", "Account Choose Name"},
                  [] { AccountUI::Instance().ShowName(0); }, accountUI.remindNameUI);
    BuildReminder(world, remind,
                  {"RemindPasswordUI", "SET A PASSWORD", "Account Set Email Title", "UI/Icon/lock",
                   "Set a password to keep your progress safe and to play on another device.", "Account Remind Password",
                   "Set password", "Account Set Password"},
                  [] { AccountUI::Instance().ShowPassword(0); }, accountUI.remindPasswordUI);
    remind.SetActive(false);

    BuildPopup(world, canvas, accountUI);
    return accountUI;
}

}  // namespace TarnCore::Account
