// The account dialogs of the game scene: change name, set a password through e-mail verification, change the
// password, log in to another account, recover a forgotten password, the two reminders, and the one popup
// that shows progress, success and error messages for every account operation. It checks only that fields
// are filled and that two password entries match; the server decides everything else.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "game/common/tarn_singleton_behaviour.h"

namespace engine {
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace TarnCore::Account {

class AccountUI : public TarnSingletonBehaviour<AccountUI> {
public:
    static constexpr std::string_view kConnectKey = "Connect Server";
    static constexpr std::string_view kSamePasswordKey = "Same Password";

    // ---- scene references (AccountDialogs builds and sets them; any may be null)
    engine::GameObject* uiRoot = nullptr;  // the account layer
    engine::GameObject* remindRoot = nullptr;
    engine::GameObject* nameUI = nullptr;
    engine::GameObject* setEmailUI = nullptr;
    engine::GameObject* passwordUI = nullptr;
    engine::GameObject* changePWUI = nullptr;
    engine::GameObject* loginUI = nullptr;
    engine::GameObject* forgetUI = nullptr;
    engine::GameObject* forgetChangePWUI = nullptr;
    engine::GameObject* remindNameUI = nullptr;
    engine::GameObject* remindPasswordUI = nullptr;
    engine::GameObject* profilePicUI = nullptr;      // the profile screen's; only closed here
    engine::GameObject* profilePicEditUI = nullptr;  // the same
    engine::InputField* nameField = nullptr;
    engine::InputField* setEmailField = nullptr;
    engine::InputField* setEmailVerifyField = nullptr;
    engine::InputField* passwordFieldA = nullptr;
    engine::InputField* passwordFieldB = nullptr;
    engine::InputField* changePWOldField = nullptr;
    engine::InputField* changePWNewFieldA = nullptr;
    engine::InputField* changePWNewFieldB = nullptr;
    engine::InputField* loginNameField = nullptr;
    engine::InputField* loginPasswordField = nullptr;
    engine::InputField* forgetEmailField = nullptr;
    engine::InputField* forgetEmailVerifyField = nullptr;
    engine::InputField* forgetChangePWField = nullptr;
    engine::InputField* forgetChangePWFieldB = nullptr;
    engine::GameObject* connectUI = nullptr;
    engine::Text* connectLabel = nullptr;
    engine::GameObject* connectButton = nullptr;
    engine::GameObject* connectSpinner = nullptr;  // turns while a request runs (where the button will be)

    // ---- state
    int isNormalCase = 0;                 // closes that may still happen without hiding uiRoot
    bool isConnectError = false;          // the popup shows an error
    bool isSetPasswordNotForget = false;  // the e-mail verification is for a first password
    std::string connectKey;               // the message key the popup shows (with its arguments)

    // ---- opened from other screens
    void ShowName(int normalCase);
    void ShowPassword(int normalCase);
    void ShowLogin(int normalCase);
    void ShowForget();

    // ---- the dialogs' controls
    void ConfirmName();
    void CloseName();
    void SendSetEmailVerify();
    void ConfirmSetEmailVerify();
    void CloseSetEmail();
    void ShowSetPassword();
    void ConfirmSetPassword();
    void ConfirmChangePassword();
    void ClosePassword();
    void ConfirmLogin();
    void CloseLogin();
    void SendForgetEmailVerify();
    void ConfirmForgetEmailVerify();
    void ConfirmForget();
    void HideFroget();
    void ShowForgetChangePassword();
    void ConfirmForgetChangePassword();
    void CloseConnectPopup(bool justClose);
    void HideRemind();

    // ---- called by the account manager (and the full board screen)
    void ShowConnecting();
    // `params` holds name, value, name, value… for the entry's named arguments.
    void ShowError(std::string_view key, std::span<const std::string> params = {});
    void ShowNameRemind();
    void ShowPasswordRemind();
    void ConfirmLoginSuccess();
    void ConfirmNameSuccess();
    void ConfirmPasswordSuccess();
    void ConfirmForgetChangePasswordSuccess();
    void SendEmailVerifySuccess();
    void EmailVerified();
    void GetNewFCSuccess();
    void UploadPicSuccess();

private:
    // The popup's label shows the localised entry (the key itself when the table lacks it).
    void ShowMessage(std::string_view key, std::span<const std::string> params);
    void ShowSuccess(std::string_view key);
    void CloseDialog(engine::GameObject* dialog, engine::GameObject* second = nullptr);
};

}  // namespace TarnCore::Account
