/*
 * Builds the account dialogs, the two reminders and the connection popup on one canvas and wires
 * them to the AccountUI component there. Each builder makes a panel, writes the dialog's object
 * and its input fields into the component's slots, and gives the buttons actions that call back
 * into AccountUI, which is looked up at each click. The component must therefore exist before the
 * first builder runs. Dialogs and reminders live under two separate layers that start hidden,
 * while the popup hangs on the canvas itself.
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
#include "game/scenes/screens/dialog_widgets.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"
#include "game/ui/localized_label.h"

namespace TarnCore::Account {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using namespace ui_widgets;

// A control's action: looked up at click time, so a button never holds a pointer that may die first.
std::function<void()> Call(void (AccountUI::*action)()) {
    return [action] { (AccountUI::Instance().*action)(); };
}

// One line of the panel's text (an explanation above the fields).
void Info(World& world, GameObject& panel, float y, const char* text, const char* key) {
    LabelStyle style = InkStyle(24);
    Label(world, "Info", panel, kTop, {0, y}, {620, 40}, text, style, key);
}

// A plain text link ("Forgot password?").
engine::Button& Link(World& world, GameObject& parent, const char* name, Vector2 anchor, Vector2 position,
                     const char* text, const char* key, std::function<void()> onClick) {
    GameObject& o = Element(world, name, parent, anchor, position, {300, 48});
    o.AddComponent<engine::Image>().color = engine::Color::Clear();  // the hit area
    auto& button = o.AddComponent<engine::Button>();
    button.onClick.Subscribe(std::move(onClick));
    LabelStyle style = InkStyle(24);
    // The style is a local copy, so the blue stays with this link and the ink style of other
    // labels is unaffected.
    style.color = engine::Color::Hex(0x2a6fc9);
    Label(world, "Text", o, kCentre, {}, {300, 44}, text, style, key);
    return button;
}

using Type = engine::InputField::ContentType;

// The two rows both e-mail dialogs share: the address with its send button, the mailed code with its OK.
void EmailAndCode(World& world, GameObject& panel, engine::InputField*& emailField, engine::InputField*& codeField,
                  std::function<void()> send, std::function<void()> confirm) {
    // Both field pointers are written through references into slots the caller chooses, so the
    // set-email and the forgotten-password dialog can use the same rows without overwriting each
    // other's fields.
    emailField = &TextEntry(world, panel, "EmailField", {-120, -140}, 460, "E-mail address", "Account Email Hint",
                        Type::EmailAddress, 254);
    TextButton(world, panel, "SendCode", "UI/button_blue", kTop, {240, -131}, 220, "Send code", "Account Send Code", send);
    codeField = &TextEntry(world, panel, "CodeField", {-120, -236}, 460, "Code from the e-mail", "Account Code Hint",
                       Type::IntegerNumber, 6);
    TextButton(world, panel, "Confirm", "UI/button_green", kTop, {240, -227}, 220, "OK", "Account Confirm", confirm,
               "UI/Icon/check");
}

void BuildName(World& world, GameObject& layer, AccountUI& ui) {
    GameObject& panel = Dialog(world, layer, "NameUI", {720, 380}, "YOUR NAME", "Account Name Title", Call(&AccountUI::CloseName));
    // Dialog returns the inner panel, which takes the controls, while the slot keeps the panel's
    // parent. Showing or hiding a dialog has to act on that parent; switching the panel alone
    // would leave the rest of the dialog as it was. The other builders follow the same pattern.
    ui.nameUI = panel.parent();
    ui.nameField = &TextEntry(world, panel, "NameField", {0, -120}, 560, "Type your name", "Account Name Hint", Type::Standard, 16);
    TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "OK", "Account Confirm",
               Call(&AccountUI::ConfirmName), "UI/Icon/check");
}

// The title speaks of a password, but this step asks only for the address and the mailed code; the
// password itself is typed in the dialog made by BuildPassword.
void BuildSetEmail(World& world, GameObject& layer, AccountUI& ui) {
    GameObject& panel = Dialog(world, layer, "SetEmailUI", {780, 380}, "SET A PASSWORD", "Account Set Email Title",
                               Call(&AccountUI::CloseSetEmail));
    ui.setEmailUI = panel.parent();
    Info(world, panel, -84, "First we send a code to your e-mail address.", "Account Set Email Info");
    EmailAndCode(world, panel, ui.setEmailField, ui.setEmailVerifyField, Call(&AccountUI::SendSetEmailVerify),
                 Call(&AccountUI::ConfirmSetEmailVerify));
}

// The two entries are not compared here: the button just calls ConfirmSetPassword, which finds
// them in passwordFieldA and passwordFieldB.
void BuildPassword(World& world, GameObject& layer, AccountUI& ui) {
    GameObject& panel = Dialog(world, layer, "PasswordUI", {720, 440}, "CHOOSE A PASSWORD", "Account Password Title",
                               Call(&AccountUI::ClosePassword));
    ui.passwordUI = panel.parent();
    ui.passwordFieldA = &TextEntry(world, panel, "PasswordA", {0, -104}, 560, "Password", "Account Password Hint", Type::Password, 128);
    ui.passwordFieldB = &TextEntry(world, panel, "PasswordB", {0, -188}, 560, "Password again", "Account Password Again Hint",
                                Type::Password, 128);
    TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "OK", "Account Confirm",
               Call(&AccountUI::ConfirmSetPassword), "UI/Icon/check");
}

// Closes through ClosePassword, as the dialog of BuildPassword does, so a change to that method
// touches both dialogs.
void BuildChangePassword(World& world, GameObject& layer, AccountUI& ui) {
    GameObject& panel = Dialog(world, layer, "ChangePWUI", {720, 540}, "CHANGE PASSWORD", "Account Change Password Title",
                               Call(&AccountUI::ClosePassword));
    ui.changePWUI = panel.parent();
    // The rows stand 84 apart (-96, -180, -264), the same step as in the other password dialogs.
    // Three rows, the link and the button are why this panel is 540 high; one more row needs about
    // 84 more.
    ui.changePWOldField = &TextEntry(world, panel, "OldPassword", {0, -96}, 560, "Current password", "Account Old Password Hint",
                                  Type::Password, 128);
    ui.changePWNewFieldA = &TextEntry(world, panel, "NewPasswordA", {0, -180}, 560, "New password", "Account New Password Hint",
                                   Type::Password, 128);
    ui.changePWNewFieldB = &TextEntry(world, panel, "NewPasswordB", {0, -264}, 560, "Password again",
                                   "Account Password Again Hint", Type::Password, 128);
    Link(world, panel, "Forgot", kBottom, {0, 128}, "Forgot password?", "Account Forgot Password", Call(&AccountUI::ShowForget));
    TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "OK", "Account Confirm",
               Call(&AccountUI::ConfirmChangePassword), "UI/Icon/check");
}

// The line of explanation at -84 pushes the first field down to -140, where dialogs without such a
// line start at about -100. It warns the player that logging in replaces local progress, so it
// belongs above the fields and the button.
void BuildLogin(World& world, GameObject& layer, AccountUI& ui) {
    GameObject& panel = Dialog(world, layer, "LoginUI", {760, 500}, "LOG IN", "Account Login Title", Call(&AccountUI::CloseLogin));
    ui.loginUI = panel.parent();
    Info(world, panel, -84, "Logging in replaces the progress on this device with your account's.", "Account Login Info");
    ui.loginNameField = &TextEntry(world, panel, "LoginName", {0, -140}, 560, "Name", "Account Login Name Hint", Type::Standard, 32);
    ui.loginPasswordField = &TextEntry(world, panel, "LoginPassword", {0, -224}, 560, "Password", "Account Password Hint",
                                    Type::Password, 128);
    Link(world, panel, "Forgot", kBottom, {0, 128}, "Forgot password?", "Account Forgot Password", Call(&AccountUI::ShowForget));
    TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "OK", "Account Confirm",
               Call(&AccountUI::ConfirmLogin), "UI/Icon/check");
}

// Shares its rows with BuildSetEmail but has its own slots and its own send and confirm actions.
// It is reached from the "Forgot password?" links of both the login and the change-password
// dialog.
void BuildForget(World& world, GameObject& layer, AccountUI& ui) {
    GameObject& panel = Dialog(world, layer, "ForgetUI", {780, 380}, "FORGOTTEN PASSWORD", "Account Forget Title",
                               Call(&AccountUI::HideFroget));
    ui.forgetUI = panel.parent();
    Info(world, panel, -84, "Enter your account's e-mail address and we send you a code.", "Account Forget Info");
    EmailAndCode(world, panel, ui.forgetEmailField, ui.forgetEmailVerifyField, Call(&AccountUI::SendForgetEmailVerify),
                 Call(&AccountUI::ConfirmForget));
}

void BuildForgetChangePassword(World& world, GameObject& layer, AccountUI& ui) {
    GameObject& panel = Dialog(world, layer, "ForgetChangePWUI", {720, 440}, "NEW PASSWORD", "Account New Password Title",
                               [] {
                                   // Closing acts directly on the dialog's object instead of
                                   // calling a close method of AccountUI. The slot is read at
                                   // click time and tested, so an unset slot makes the click do
                                   // nothing.
                                   if (auto* dialog = AccountUI::Instance().forgetChangePWUI) dialog->SetActive(false);
                               });
    ui.forgetChangePWUI = panel.parent();
    ui.forgetChangePWField = &TextEntry(world, panel, "PasswordA", {0, -104}, 560, "New password", "Account New Password Hint",
                                     Type::Password, 128);
    ui.forgetChangePWFieldB = &TextEntry(world, panel, "PasswordB", {0, -188}, 560, "Password again",
                                      "Account Password Again Hint", Type::Password, 128);
    TextButton(world, panel, "Confirm", "UI/button_green", kBottom, {0, 36}, 280, "OK", "Account Confirm",
               Call(&AccountUI::ConfirmForgetChangePassword), "UI/Icon/check");
}

// The texts of one reminder, filled by position. All eight members are of the same type, so two
// swapped strings still compile; keep the order of name, title and key, icon, text and key, action
// text and key. The pointers are not owned, and Build passes string literals, which live for the
// whole program.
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

// The caller's Reminder is a temporary that ends with this call, so a click handler must not refer
// to r. The handlers here capture the action by value or nothing of it at all.
void BuildReminder(World& world, GameObject& root, const Reminder& r, std::function<void()> action,
                   engine::GameObject*& slot) {
    GameObject& panel = Dialog(world, root, r.name, {760, 370}, r.title, r.titleKey, Call(&AccountUI::HideRemind));
    slot = panel.parent();
    Picture(world, "Icon", panel, r.icon, kTop, {0, -66}, {64, 64});
    const char* text = r.text;
    const char* key = r.key;
    const char* actionText = r.actionText;
    const char* actionKey = r.actionKey;
    Label(world, "Text", panel, kTop, {0, -140}, {680, 84}, text, InkStyle(26), key);
    // Declining and closing the dialog do the same thing, HideRemind. Taking x as the button's
    // centre, the two buttons reach from -280 to -20 and from 20 to 280, which fits the panel's
    // width of 760.
    TextButton(world, panel, "Later", "UI/button_blue", kBottom, {-150, 34}, 260, "Later", "Account Later",
               Call(&AccountUI::HideRemind));
    TextButton(world, panel, "Action", "UI/button_green", kBottom, {150, 34}, 260, actionText, actionKey,
               [action] {
                   // The reminder is hidden first, so that it is out of the way when the action
                   // opens its own dialog.
                   AccountUI::Instance().HideRemind();
                   action();
               });
}

void BuildPopup(World& world, GameObject& layer, AccountUI& ui) {
    // CloseConnectPopup takes an argument, which Call cannot pass on, hence the lambda; it too
    // finds the component at click time. The four parts are then copied into the component, which
    // from there on can reach the label, spinner and button without searching for them.
    const MessagePopup popup =
        BuildMessagePopup(world, layer, "ConnectUI", [] { AccountUI::Instance().CloseConnectPopup(false); });
    ui.connectUI = popup.root;
    ui.connectLabel = popup.label;
    ui.connectSpinner = popup.spinner;
    ui.connectButton = popup.button;
}

}  // namespace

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
    // The whole layer is switched off in one step, after its seven dialogs are in place. A dialog
    // can therefore be seen only when both this layer and its own object are active.
    layer.SetActive(false);

    // A sibling of the account layer, not a child, so a reminder can be on screen while uiRoot is
    // hidden.
    GameObject& remind = Fill(world, "RemindRoot", canvas);
    accountUI.remindRoot = &remind;
    BuildReminder(world, remind,
                  {"RemindNameUI", "YOUR NAME", "Account Name Title", "UI/Icon/user",
                   "Give yourself a name, so that your friends find you on the boards!", "Account Remind Name",
                   "Choose a name", "Account Choose Name"},
                  [] { AccountUI::Instance().ShowName(0); }, accountUI.remindNameUI);
    // Uses the same title key as the set-email dialog, so a changed translation shows in both
    // places.
    BuildReminder(world, remind,
                  {"RemindPasswordUI", "SET A PASSWORD", "Account Set Email Title", "UI/Icon/lock",
                   "Set a password to keep your progress safe and to play on another device.", "Account Remind Password",
                   "Set password", "Account Set Password"},
                  [] { AccountUI::Instance().ShowPassword(0); }, accountUI.remindPasswordUI);
    remind.SetActive(false);

    // Placed on the canvas rather than in a layer, so hiding uiRoot or remindRoot does not take
    // the popup away with it.
    BuildPopup(world, canvas, accountUI);
    return accountUI;
}

}  // namespace TarnCore::Account
