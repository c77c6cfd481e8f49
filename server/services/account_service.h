// The player accounts: creation, login, the session refresh, names, passwords with e-mail verification,
// friend codes, avatars and the server copy of progress. Each operation returns the reply text of its
// route: a payload, or "-N" for a refusal (the codes are listed below and in server/README.md).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "server/server_config.h"
#include "server/services/config_service.h"
#include "server/services/login_limiter.h"
#include "server/services/mail_courier.h"
#include "server/services/mail_outbox.h"
#include "server/services/password_hasher.h"
#include "server/services/word_filter.h"
#include "server/store/store.h"

namespace server {

class AccountService {
public:
    using Clock = std::function<std::int64_t()>;  // seconds since 1970

    // Refusal codes (the reply is "-" followed by the number).
    static constexpr int kNoSession = 1;        // every route with a session: the key is unknown or expired
    static constexpr int kLoginRefused = 1;     // login: no such name, or a wrong password
    static constexpr int kLoginPaused = 2;      // login: too many wrong passwords; try again later
    static constexpr int kNameInvalid = 2;      // name: empty, too long, a separator or control character
    static constexpr int kNameTaken = 3;        // name: another player has it
    static constexpr int kCodeWrong = 1;        // e-mail confirm: not the code that was sent
    static constexpr int kCodeExpired = 2;      // e-mail confirm / password: no valid verified code
    static constexpr int kCodeExhausted = 3;    // e-mail confirm: too many wrong codes; ask for a new one
    static constexpr int kEmailInvalid = 2;     // e-mail verify: not an address
    static constexpr int kEmailTooSoon = 3;     // e-mail verify: a code was sent to it a moment ago
    static constexpr int kPasswordInvalid = 3;  // set / change / forget: shorter than 6 or longer than 128
    static constexpr int kEmailTaken = 4;       // set password: another account has the address
    static constexpr int kPasswordPaused = 5;   // change password: too many wrong old passwords
    static constexpr int kOldPasswordWrong = 6; // change password
    static constexpr int kPictureTooLarge = 2;  // pic
    static constexpr int kPictureInvalid = 3;   // pic: neither a picture index nor a JPEG of kPictureSide × kPictureSide
    static constexpr int kSaveRefused = 1;      // save: no session, or a record that does not read

    static constexpr int kMaxNameLength = 16;      // characters
    static constexpr int kMinPasswordLength = 6;   // bytes
    static constexpr int kMaxPasswordLength = 128;
    static constexpr int kMaxAvatarIndex = 99;
    static constexpr int kPictureSide = 128;       // the uploaded photo's width and height

    AccountService(const ServerConfig& config, Store& store, ConfigService& configService, Clock clock = {});

    // `oldSekey`: the device's expired session key, when it has one: the same device gets its account back.
    std::string Create(std::string_view udid, std::string_view savedata, std::string_view oldSekey = {});
    std::string Login(std::string_view name, std::string_view password, std::string_view address,
                      std::string_view udid = {});
    std::string Title(std::string_view sekey, int picversion, int flagversion, int configversion);
    std::string Rename(std::string_view sekey, std::string_view name);
    std::string SendEmailCode(std::string_view email, int language, bool forNewPassword);
    std::string ConfirmEmailCode(std::string_view email, std::string_view code);
    std::string SetPassword(std::string_view sekey, std::string_view email, std::string_view password,
                            std::string_view code);
    std::string ChangePassword(std::string_view sekey, std::string_view oldPassword, std::string_view password);
    std::string ForgetChangePassword(std::string_view email, std::string_view password, std::string_view code);
    std::string ChangeFriendCode(std::string_view sekey);
    std::string SetPicture(std::string_view sekey, std::string_view pic);
    std::string Save(std::string_view sekey, std::string_view savedata);

    // Waits until the mails asked for so far are in the outbox (they are written off the request path).
    void FlushMail() { courier_.Flush(); }

    // The player of a session key, or none (for the other services' routes).
    std::optional<PlayerRecord> SessionPlayer(std::string_view sekey);

    // The name a new account gets: "Tobble " and the account number in seven digits. Players cannot
    // choose names of that form (nor the game's "Tobble ???????", which means "no account").
    static std::string DefaultName(std::int64_t id);
    static bool IsValidName(std::string_view name);
    static bool IsValidEmail(std::string_view email);

private:
    std::int64_t Now() const { return clock_(); }
    std::string NewSession(std::int64_t playerId, std::string_view udid);
    // The newest code of the address when it is verified, unused, unexpired, of that purpose and equal to
    // `code`; consumed when `consume`.
    std::optional<EmailCodeRecord> VerifiedCode(std::string_view email, int purpose, std::string_view code);

    const ServerConfig& config_;
    Store& store_;
    ConfigService& configService_;
    Clock clock_;
    PasswordHasher hasher_;
    LoginLimiter limiter_;
    WordFilter words_;
    MailOutbox outbox_;
    MailCourier courier_{outbox_};
    std::mutex codes_;  // a code is checked and used as one step in this process (the store, across them)
};

}  // namespace server
