// The account dialogs as the player goes through them: what a confirm with missing or differing entries
// does, which dialog stays after the popup closes, and where a verified code leads.
#include <gtest/gtest.h>

#include "account_fixture.h"
#include "engine/ui/input_field.h"

namespace {

using TarnCore::Account::AccountUI;

// Each test gets its own AccountWorld, whose server root points at a port nothing listens on. No
// server answers, so the tests call the handlers for a successful answer themselves and count
// started requests through the HTTP client.
class AccountUITest : public ::testing::Test {
protected:
    AccountUI& ui() { return game_.ui(); }
    // Reads only the object's own active flag, not its parents', and takes null as not shown. A
    // dialog and uiRoot are therefore checked separately.
    static bool Shown(const engine::GameObject* o) { return o && o->activeSelf(); }
    std::size_t InFlight() { return game_.world().Get<engine::HttpClient>().inFlight(); }

    AccountWorld game_;
};

TEST_F(AccountUITest, PasswordEntriesThatDifferSayNoAndEmptyOnesDoNothing) {
    ui().ShowPassword(0);
    ui().ShowSetPassword();
    ui().passwordFieldA->SetText("one-password");
    ui().passwordFieldB->SetText("another-one");
    ui().ConfirmSetPassword();
    EXPECT_EQ(game_.Popup(), "The two passwords are not the same.");
    EXPECT_TRUE(ui().isConnectError);
    EXPECT_EQ(InFlight(), 0u);

    // Closed first, so that the later check for no popup speaks of the confirm with empty entries
    // and not of this message.
    ui().CloseConnectPopup(false);
    ui().passwordFieldA->SetText("");
    ui().passwordFieldB->SetText("");
    ui().ConfirmSetPassword();
    EXPECT_FALSE(game_.PopupOpen());
    EXPECT_EQ(InFlight(), 0u);

    // The same three rules in the other two password dialogs.
    game_.account().isSetPwed = true;
    // With isSetPwed true this call leads to the change dialog; in a fresh world the same call
    // opens the e-mail dialog instead.
    ui().ShowPassword(0);
    ASSERT_TRUE(Shown(ui().changePWUI));
    ui().changePWNewFieldA->SetText("a-new-one");
    ui().changePWNewFieldB->SetText("a-new-two");
    ui().ConfirmChangePassword();
    EXPECT_EQ(ui().connectKey, "Same Password");
    ui().CloseConnectPopup(false);
    ui().changePWNewFieldB->SetText("a-new-one");
    ui().ConfirmChangePassword();  // the old password is missing
    EXPECT_FALSE(game_.PopupOpen());
    ui().ShowForgetChangePassword();
    // Only this field is filled in, and the expected key is the one for differing entries, not the
    // silence that empty ones get.
    ui().forgetChangePWField->SetText("x-password");
    ui().ConfirmForgetChangePassword();
    EXPECT_EQ(ui().connectKey, "Same Password");
    EXPECT_EQ(InFlight(), 0u);
}

TEST_F(AccountUITest, ConfirmingTheCurrentNameClosesTheDialogWithoutARequest) {
    game_.account().myName = "Pete";
    ui().ShowName(0);
    EXPECT_TRUE(Shown(ui().uiRoot));
    EXPECT_EQ(ui().nameField->text(), "Pete");
    ui().ConfirmName();
    EXPECT_FALSE(Shown(ui().nameUI));
    EXPECT_FALSE(game_.PopupOpen());
    EXPECT_EQ(InFlight(), 0u);
    // The confirm above closed the dialog, so it is opened again. An empty name then leaves it
    // open, unlike the unchanged name "Pete".
    ui().ShowName(0);
    ui().nameField->SetText("");
    ui().ConfirmName();
    EXPECT_TRUE(Shown(ui().nameUI));
    EXPECT_EQ(InFlight(), 0u);
}

TEST_F(AccountUITest, ClosingAnErrorKeepsTheDialogAndClosingASuccessEndsTheLayer) {
    ui().ShowName(0);
    ui().ShowError("player/name -3");
    EXPECT_EQ(game_.Popup(), "Another player already has this name.");
    EXPECT_TRUE(Shown(ui().connectButton));
    ui().CloseConnectPopup(false);
    EXPECT_FALSE(game_.PopupOpen());
    EXPECT_TRUE(Shown(ui().nameUI));
    EXPECT_TRUE(Shown(ui().uiRoot));

    // Called directly in place of a server's answer. It hides the name dialog at once, but uiRoot
    // goes only when the player closes the popup.
    ui().ConfirmNameSuccess();
    EXPECT_EQ(game_.Popup(), "Your new name is saved.");
    EXPECT_FALSE(Shown(ui().nameUI));
    ui().CloseConnectPopup(false);
    EXPECT_FALSE(Shown(ui().uiRoot));

    // Opened with one close to spare, the layer survives the first success.
    ui().ShowLogin(1);
    ui().ConfirmLoginSuccess();
    ui().CloseConnectPopup(false);
    EXPECT_TRUE(Shown(ui().uiRoot));
    // The close has used up the 1 given to ShowLogin.
    EXPECT_EQ(ui().isNormalCase, 0);

    // A message without an entry shows its key rather than an old text.
    ui().ShowError("player/name -77");
    EXPECT_EQ(game_.Popup(), "player/name -77");
    // A placeholder's name followed by its value: the message shows "Darn" and not "word".
    const std::string word[] = {"word", "Darn"};
    ui().ShowError("badword", word);
    EXPECT_EQ(game_.Popup(), "“Darn” is not allowed. Please choose other words.");
}

TEST_F(AccountUITest, AVerifiedCodeOpensTheDialogOfTheFlowItBelongsTo) {
    ui().ShowPassword(0);
    ASSERT_TRUE(Shown(ui().setEmailUI));
    ui().SendEmailVerifySuccess();
    EXPECT_EQ(game_.Popup(), "We sent a code to this e-mail address. Enter it below.");
    // Raised from the 0 given to ShowPassword, so that closing this popup does not end the layer
    // while the code is still to be typed.
    EXPECT_EQ(ui().isNormalCase, 1);
    ui().CloseConnectPopup(false);
    EXPECT_TRUE(Shown(ui().setEmailUI));  // the player types the code next
    ui().EmailVerified();
    EXPECT_FALSE(Shown(ui().setEmailUI));
    EXPECT_TRUE(Shown(ui().passwordUI));

    // The same EmailVerified call now ends in the other dialog, because the flow opened last was
    // the forgotten password.
    ui().ShowForget();
    ui().EmailVerified();
    EXPECT_FALSE(Shown(ui().forgetUI));
    EXPECT_TRUE(Shown(ui().forgetChangePWUI));
}

TEST_F(AccountUITest, EmptyEntriesSendNothing) {
    ui().ShowLogin(0);
    // The password stays empty, so one filled entry out of two is still not enough to send a
    // login.
    ui().loginNameField->SetText("Pete");
    ui().ConfirmLogin();
    ui().ShowForget();
    ui().SendForgetEmailVerify();
    ui().ConfirmForgetEmailVerify();
    ui().ConfirmForget();
    ui().ShowPassword(0);
    ui().SendSetEmailVerify();
    ui().ConfirmSetEmailVerify();
    EXPECT_EQ(InFlight(), 0u);
    EXPECT_FALSE(game_.PopupOpen());
}

}  // namespace
