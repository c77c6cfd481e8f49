/*
 * Opens and closes the account dialogs, reads their input fields and passes filled-in requests to
 * AccountManager. Results come back through the success methods and ShowError, which report in one
 * shared popup or simply close what is finished. Three members carry state between these calls:
 * isConnectError and isNormalCase decide what closing the popup does to uiRoot, and
 * isSetPasswordNotForget picks the password dialog that follows a verified e-mail. A flow
 * therefore has to start with its opening method, which sets the count and clears or fills the
 * fields.
 */
#include "game/online/account_ui.h"

#include "engine/core/game_object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/localisation/localization_manager_core.h"
#include "game/online/account_manager.h"

namespace TarnCore::Account {
namespace {

using TarnCore::Common::LocalizationManagerCore;

// Scene references may be null, so Show and Hide skip a missing object and callers need no check
// of their own.
void Show(engine::GameObject* object) {
    if (object) object->SetActive(true);
}

void Hide(engine::GameObject* object) {
    if (object) object->SetActive(false);
}

// A missing field reads as empty text, so a caller's test for an empty entry covers both cases.
std::string TextOf(const engine::InputField* field) { return field ? field->text() : std::string(); }

void Clear(engine::InputField* field) {
    if (field) field->SetText("");
}

AccountManager& Account() { return AccountManager::Instance(); }

}  // namespace

// ---- the popup

void AccountUI::ShowMessage(std::string_view key, std::span<const std::string> params) {
    // Stored before the label check, so connectKey names the current message even when the scene
    // has no label.
    connectKey = std::string(key);
    if (!connectLabel) return;
    connectLabel->text = connectKey;  // stays when the table has no such entry
    LocalizationManagerCore::Instance().UpdateString(connectLabel, key, params);
}

// Swaps the button for the spinner. ShowError and ShowSuccess swap them back, so a request has to
// end in one of them or in a method that hides connectUI; otherwise the player keeps a popup
// without a button.
void AccountUI::ShowConnecting() {
    ShowMessage(kConnectKey, {});
    Show(connectUI);
    Hide(connectButton);  // no closing while waiting
    Show(connectSpinner);
}

void AccountUI::ShowError(std::string_view key, std::span<const std::string> params) {
    // CloseConnectPopup reads and resets this flag: closing an error leaves uiRoot, the dialog and
    // isNormalCase as they are, so the player can correct the input.
    isConnectError = true;
    ShowMessage(key, params);
    Show(connectUI);
    Show(connectButton);
    Hide(connectSpinner);
}

void AccountUI::ShowSuccess(std::string_view key) {
    ShowMessage(key, {});
    Show(connectUI);
    Show(connectButton);
    Hide(connectSpinner);
}

// The finished dialog goes first, which leaves the popup alone on the account layer; closing the
// popup then settles what happens to uiRoot.
void AccountUI::ConfirmLoginSuccess() {
    Hide(loginUI);
    ShowSuccess("player/login success");
}

void AccountUI::ConfirmNameSuccess() {
    Hide(nameUI);
    ShowSuccess("player/name success");
}

// Hides both the first-password and the change dialog, so it fits whichever of the two was open.
void AccountUI::ConfirmPasswordSuccess() {
    Hide(passwordUI);
    Hide(changePWUI);
    ShowSuccess("player/password success");
}

void AccountUI::ConfirmForgetChangePasswordSuccess() {
    Hide(changePWUI);
    Hide(forgetChangePWUI);
    ShowSuccess("player/password success");
}

void AccountUI::SendEmailVerifySuccess() {
    // Shown as an error, so that closing it keeps the dialog (the player types the code next).
    ShowError("player/forget success");
    Show(connectButton);
    ++isNormalCase;
}

// The flag was set when the flow began, true by ShowPassword and false by ShowForget, and must
// keep that value until the code has been verified.
void AccountUI::EmailVerified() {
    Hide(connectUI);
    if (isSetPasswordNotForget) ShowSetPassword();
    else ShowForgetChangePassword();
}

void AccountUI::GetNewFCSuccess() { Hide(connectUI); }

void AccountUI::UploadPicSuccess() {
    Hide(connectUI);
    Hide(profilePicUI);
    Hide(profilePicEditUI);
}

// With justClose the popup goes and both the flag and the count stay untouched. Otherwise a
// flagged error comes first, then the count: after ShowName(1) and a success, closing lowers the
// count to 0 and uiRoot stays; after ShowName(0) it hides uiRoot.
void AccountUI::CloseConnectPopup(bool justClose) {
    if (!justClose) {
        if (isConnectError) {
            isConnectError = false;  // the dialog under the popup stays
        } else if (isNormalCase <= 0) {
            Hide(uiRoot);
        } else {
            --isNormalCase;
        }
    }
    Hide(connectUI);
}

// ---- closing

void AccountUI::CloseDialog(engine::GameObject* dialog, engine::GameObject* second) {
    // The count is tested before it is lowered: at 1, this close leaves uiRoot active and sets 0,
    // and the next one hides uiRoot.
    if (isNormalCase <= 0) Hide(uiRoot);
    else --isNormalCase;
    Hide(dialog);
    Hide(second);
}

void AccountUI::CloseName() { CloseDialog(nameUI); }
void AccountUI::ClosePassword() { CloseDialog(passwordUI, changePWUI); }
void AccountUI::CloseSetEmail() { CloseDialog(setEmailUI); }

void AccountUI::CloseLogin() {
    // The guard keeps the count from going below zero.
    if (isNormalCase > 0) --isNormalCase;
    Hide(loginUI);
}

// ---- name

void AccountUI::ShowName(int normalCase) {
    Show(uiRoot);
    Show(nameUI);
    // Filled with the current name, which ConfirmName compares with the entry so that an unchanged
    // name sends no request.
    if (nameField) nameField->SetText(Account().myName);
    isNormalCase = normalCase;
}

void AccountUI::ConfirmName() {
    const std::string name = TextOf(nameField);
    if (name.empty()) return;
    if (name == Account().myName) {
        Hide(nameUI);
        return;
    }
    Account().ChangeName(name);
}

// ---- password

void AccountUI::ShowPassword(int normalCase) {
    Show(uiRoot);
    // An account that has a password goes straight to the change dialog. One without must verify
    // an e-mail address first, and EmailVerified then opens the first-password dialog.
    if (Account().isSetPwed) {
        Show(changePWUI);
        Clear(changePWOldField);
        Clear(changePWNewFieldA);
        Clear(changePWNewFieldB);
    } else {
        Show(setEmailUI);
        Clear(setEmailField);
        Clear(setEmailVerifyField);
        isSetPasswordNotForget = true;
    }
    isNormalCase = normalCase;
}

void AccountUI::SendSetEmailVerify() {
    const std::string email = TextOf(setEmailField);
    if (email.empty()) return;
    Account().SendEmailVerify(email, LocalizationManagerCore::Instance().LanguageKey(), true);
}

void AccountUI::ConfirmSetEmailVerify() {
    const std::string code = TextOf(setEmailVerifyField);
    if (code.empty()) return;
    Account().ConfirmEmailVerify(code);
}

void AccountUI::ShowSetPassword() {
    Hide(setEmailUI);
    Show(passwordUI);
    Clear(passwordFieldA);
    Clear(passwordFieldB);
}

void AccountUI::ConfirmSetPassword() {
    const std::string a = TextOf(passwordFieldA);
    // The comparison comes before the empty check: "ab" against an empty repeat shows the error,
    // while two empty fields match and return without a message.
    if (a != TextOf(passwordFieldB)) {
        ShowError(kSamePasswordKey);
        return;
    }
    if (a.empty()) return;
    Account().SetPassword(a);
}

void AccountUI::ConfirmChangePassword() {
    const std::string a = TextOf(changePWNewFieldA);
    if (a != TextOf(changePWNewFieldB)) {
        ShowError(kSamePasswordKey);
        return;
    }
    // An empty old password stops the request silently, as an empty new one does; whether the old
    // one is right is not decided here.
    const std::string old = TextOf(changePWOldField);
    if (old.empty() || a.empty()) return;
    Account().ChangePassword(old, a);
}

// ---- login

void AccountUI::ShowLogin(int normalCase) {
    Show(uiRoot);
    Show(loginUI);
    Clear(loginNameField);
    Clear(loginPasswordField);
    isNormalCase = normalCase;
}

void AccountUI::ConfirmLogin() {
    const std::string name = TextOf(loginNameField);
    const std::string password = TextOf(loginPasswordField);
    if (name.empty() || password.empty()) return;
    Account().Login(name, password);
}

// ---- forgotten password

void AccountUI::ShowForget() {
    // Starts at 1 instead of a caller's value, so one counted close may pass before uiRoot is
    // hidden.
    isNormalCase = 1;
    Show(uiRoot);
    Show(forgetUI);
    Clear(forgetEmailField);
    Clear(forgetEmailVerifyField);
    isSetPasswordNotForget = false;
}

void AccountUI::SendForgetEmailVerify() {
    const std::string email = TextOf(forgetEmailField);
    if (email.empty()) return;
    Account().SendEmailVerify(email, LocalizationManagerCore::Instance().LanguageKey(), false);
}

void AccountUI::ConfirmForgetEmailVerify() {
    const std::string code = TextOf(forgetEmailVerifyField);
    if (code.empty()) return;
    Account().ConfirmEmailVerify(code);
}

void AccountUI::ConfirmForget() {
    if (TextOf(forgetEmailField).empty()) return;
    Account().ConfirmEmailVerify(TextOf(forgetEmailVerifyField));
}

void AccountUI::HideFroget() { Hide(forgetUI); }

void AccountUI::ShowForgetChangePassword() {
    // Takes the place of the e-mail dialog once the code is verified; both fields are cleared so
    // that no entry from an earlier attempt remains.
    Hide(forgetUI);
    Show(forgetChangePWUI);
    Clear(forgetChangePWField);
    Clear(forgetChangePWFieldB);
}

void AccountUI::ConfirmForgetChangePassword() {
    const std::string a = TextOf(forgetChangePWField);
    if (a != TextOf(forgetChangePWFieldB)) {
        ShowError(kSamePasswordKey);
        return;
    }
    if (a.empty()) return;
    Account().ForgetChangePassword(a);
}

// ---- reminders

void AccountUI::ShowNameRemind() {
    Show(remindRoot);
    Show(remindNameUI);
}

void AccountUI::ShowPasswordRemind() {
    Show(remindRoot);
    Show(remindPasswordUI);
}

// Hides both reminders, whichever is open. They live under remindRoot, so isNormalCase and uiRoot
// play no part.
void AccountUI::HideRemind() {
    Hide(remindNameUI);
    Hide(remindPasswordUI);
    Hide(remindRoot);
}

}  // namespace TarnCore::Account
