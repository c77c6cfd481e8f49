/*
 * Answers the game's account requests: creating an account, logging in, the title sync, renaming,
 * passwords, the friend code, the picture and the save upload. A handler takes raw request values
 * and returns the reply text, a refusal typically being a minus sign and a code. Handlers that get
 * a session key turn it into a player through SessionPlayer before they write to the store.
 * Setting a password by e-mail takes three calls in order: SendEmailCode, ConfirmEmailCode, then
 * SetPassword or ForgetChangePassword. Those last steps share the codes_ lock, while password
 * guesses are counted in the limiter before the password is verified.
 */
#include "server/services/account_service.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "engine/crypto/base64.h"
#include "engine/crypto/payload_cipher.h"
#include "server/services/jpeg_check.h"
#include "server/services/name_rules.h"
#include "server/services/save_records.h"
#include "server/services/secure_random.h"
#include "server/server_log.h"

namespace server {
namespace {

constexpr int kAttempts = 8;  // tries at a fresh random code that is not taken yet
// Stored with each e-mail code and compared in VerifiedCode, so a code asked for a forgotten
// password cannot set a new address, nor the reverse. Changing the numbers would break codes
// already stored.
constexpr int kPurposeForget = 0;
constexpr int kPurposeSet = 1;
constexpr std::size_t kMaxUdid = 64;
constexpr std::size_t kMaxEmail = 254;

std::string Error(int code) { return "-" + std::to_string(code); }

// Whole seconds since the Unix epoch, the unit in which the session and e-mail code lifetimes are
// added and subtracted.
std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Code points of valid UTF-8 text; none when the bytes are not UTF-8 or hold a control character.
std::optional<int> PrintableCodePoints(std::string_view text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the length of the sequence; 0 marks a stray
        // continuation byte or a byte that can start no sequence. 0xC3 is 110 00011 in binary, so
        // it starts a sequence of 2.
        int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return std::nullopt;
        // Strips the length bits: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For C3 A9
        // this leaves 3, and the loop below makes (3 << 6) | 0x29 = 0xE9.
        char32_t point = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) return std::nullopt;
            point = (point << 6) | (next & 0x3F);
        }
        // A longer form than the character needs is refused, or one character could be spelled in
        // several byte strings: C0 AF would decode to 0x2F, which is below 0x80. Surrogates and
        // values past 0x10FFFF are no characters at all.
        const bool overlong = (length == 2 && point < 0x80) || (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
        if (overlong || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
        // Control characters of both ranges, delete, and the Unicode line and paragraph
        // separators.
        if (point < 0x20 || point == 0x7F || (point >= 0x80 && point < 0xA0) || point == 0x2028 || point == 0x2029)
            return std::nullopt;
        i += static_cast<std::size_t>(length);
    }
    return count;
}

// Both length bounds count bytes, not characters, so a password of two-byte letters reaches them
// with half as many letters.
bool IsValidPassword(std::string_view password) {
    if (password.size() < AccountService::kMinPasswordLength || password.size() > AccountService::kMaxPasswordLength)
        return false;
    return PrintableCodePoints(password).has_value();
}

// The space is refused too, as the range starts at 0x21. Bytes from 0x80 up fail whether char is
// signed (negative, below 0x21) or not. An empty text passes, so callers check the length
// themselves.
bool IsPrintableAscii(std::string_view text) {
    for (char c : text)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

}  // namespace

// An empty clock falls back to the system time; passing one lets the caller control expiry and
// pauses. The word filter's file is created here if it is missing, before a first Rename can
// consult it.
AccountService::AccountService(const ServerConfig& config, Store& store, ConfigService& configService, Clock clock)
    : config_(config),
      store_(store),
      configService_(configService),
      clock_(clock ? std::move(clock) : Clock(&SystemNow)),
      hasher_(config.accounts.passwordHashOps, config.accounts.passwordHashMemoryKiB),
      limiter_(store, config.accounts),
      words_(config.wordFilterFile),
      outbox_(config.mailOutbox) {
    words_.CreateIfMissing();
}

std::string AccountService::DefaultName(std::int64_t id) { return NameRules::DefaultName(id); }

bool AccountService::IsValidName(std::string_view name) { return NameRules::Normalise(name).has_value(); }

bool AccountService::IsValidEmail(std::string_view email) {
    if (email.size() < 3 || email.size() > kMaxEmail || !IsPrintableAscii(email)) return false;
    const auto at = email.find('@');
    if (at == std::string_view::npos || at == 0 || at > 64 || email.find('@', at + 1) != std::string_view::npos)
        return false;
    const std::string_view domain = email.substr(at + 1);
    if (domain.empty() || domain.find('.') == std::string_view::npos || domain.front() == '.' || domain.back() == '.')
        return false;
    // These characters separate, bracket or quote addresses in a mail header, so one request
    // cannot name several recipients.
    return email.find_first_of(";,<>()[]\\\"") == std::string_view::npos;
}

// The store gets just the hash of the key; the key itself goes out in the reply and cannot be read
// back later.
std::string AccountService::NewSession(std::int64_t playerId, std::string_view udid) {
    const std::string key = SecureRandom::SessionKey();
    store_.CreateSession(playerId, Sha256Hex(key), Now(), std::string(udid));
    return key;
}

// None for a key that is empty, too long, unknown or idle too long, and when the player is gone;
// callers treat these alike. The length is bounded before anything is hashed.
std::optional<PlayerRecord> AccountService::SessionPlayer(std::string_view sekey) {
    if (sekey.empty() || sekey.size() > 128) return std::nullopt;
    const std::int64_t now = Now();
    // Widened to 64 bits before multiplying, so a large setting cannot overflow an int. The
    // default of 180 days gives 15552000 seconds.
    const std::int64_t idle = std::int64_t{config_.accounts.sessionIdleDays} * 86400;
    const auto id = store_.UseSession(Sha256Hex(sekey), now, now - idle);
    return id ? store_.PlayerById(*id) : std::nullopt;
}

// Replies "id;name;session key;friend code", both for a new account and for one taken back. If the
// old key matches no session, or its player no longer exists, the request goes on to create an
// account.
std::string AccountService::Create(std::string_view udid, std::string_view savedata, std::string_view oldSekey) {
    if (udid.empty() || udid.size() > kMaxUdid || !IsPrintableAscii(udid)) return Error(1);
    // The new account's first save proves the game shares our cipher; its content is the empty progress.
    const engine::PayloadCipher cipher(config_.cipher, engine::TextBytes::Utf8);
    if (cipher.Decode(savedata, config_.saveDataKey).empty()) return Error(1);

    // A device whose session expired shows that key: it gets its own account back with a new session.
    if (!oldSekey.empty() && oldSekey.size() <= 128) {
        if (const auto id = store_.TakeBackSession(Sha256Hex(oldSekey), std::string(udid))) {
            if (const auto player = store_.PlayerById(*id))
                return std::to_string(player->id) + ";" + player->name + ";" + NewSession(player->id, udid) + ";" +
                       player->friendCode;
        }
    }

    std::optional<std::int64_t> id;
    std::string code;
    // No id from the store is taken to mean that the friend code is in use, so another is drawn.
    // After kAttempts failures the loop gives up with an exception rather than running on.
    for (int i = 0; i < kAttempts && !id; ++i) {
        code = SecureRandom::FriendCode();
        id = store_.CreatePlayer(std::string(udid), code, Now());
    }
    if (!id) throw std::runtime_error("no free friend code");
    const std::string name = DefaultName(*id);
    return std::to_string(*id) + ";" + name + ";" + NewSession(*id, udid) + ";" + code;
}

// Replies five lines: id, session key, friend code, the encoded save record and the name. Requests
// refused for their form return before the limiter and do not count as a try.
std::string AccountService::Login(std::string_view name, std::string_view password, std::string_view address,
                                  std::string_view udid) {
    if (name.empty() || password.empty() || name.size() > 256 || password.size() > kMaxPasswordLength)
        return Error(kLoginRefused);
    const auto key = NameRules::Key(name);
    if (!key) return Error(kLoginRefused);
    // Counted before the password is checked, in one step with the check: concurrent guesses cannot pass
    // the limit. Per name and address: guesses from elsewhere never pause the owner's own logins.
    const std::string subject = LoginLimiter::NameSubject(*key, address);
    if (!limiter_.TryAttempt(subject, config_.accounts.loginFailureLimit, Now())) return Error(kLoginPaused);

    const auto player = store_.PlayerByName(*key);
    bool right = false;
    // An unknown name and an account without a password go through VerifyNothing instead of
    // returning at once, and share the error code of a wrong password, so the code does not tell
    // which names exist.
    if (player && !player->passwordHash.empty()) right = PasswordHasher::Verify(player->passwordHash, password);
    else hasher_.VerifyNothing(password);
    if (!right) return Error(kLoginRefused);
    // Reached after a right password only; wrong guesses stay counted.
    limiter_.Succeed(subject);

    std::optional<std::vector<std::uint8_t>> picture;
    // A negative avatar stands for an uploaded picture, which is stored apart from the player's
    // record; other values are an index and need no picture data.
    if (player->avatar < 0) picture = store_.AvatarPicture(player->id);
    const std::string record = BuildSaveRecord(*player, picture ? std::optional(std::span<const std::uint8_t>(*picture)) : std::nullopt);
    const engine::PayloadCipher cipher(config_.cipher, engine::TextBytes::Utf8);
    return std::to_string(player->id) + "\n" + NewSession(player->id, udid) + "\n" + player->friendCode + "\n" +
           cipher.Encode(record, config_.saveDataKey) + "\n" + player->name;
}

// Unlike the other handlers, this one encodes its refusal as well. The reply is the save record,
// then "\r", the flag version, "\n" and the flags, then optionally "\r" and the newer tables.
// Flags 3 = 1 and 7 = 2 at version 5 give "\r5\n3,1;7,2".
std::string AccountService::Title(std::string_view sekey, int picversion, int /*flagversion*/, int configversion) {
    const engine::PayloadCipher cipher(config_.cipher, engine::TextBytes::Utf8);
    const auto player = SessionPlayer(sekey);
    if (!player) return cipher.Encode(Error(kNoSession), config_.saveDataKey);

    std::optional<std::vector<std::uint8_t>> picture;
    // The picture is left out when the game already holds the current version, which keeps the
    // usual reply small.
    if (player->avatar < 0 && picversion != player->avatarVersion) picture = store_.AvatarPicture(player->id);
    std::string reply = BuildSaveRecord(*player, picture ? std::optional(std::span<const std::uint8_t>(*picture)) : std::nullopt);

    // The whole flag list every time: merging keeps the larger value, so a full list is always safe.
    reply += "\r" + std::to_string(player->flagVersion) + "\n";
    bool first = true;
    for (const auto& [flag, value] : store_.PlayerFlags(player->id)) {
        if (!first) reply.push_back(';');
        reply += std::to_string(flag) + "," + std::to_string(value);
        first = false;
    }
    try {
        const std::string delivery = configService_.Delivery(configversion);
        // A delivery that is just the game's own version number means there is nothing newer, and
        // the last section is dropped.
        if (delivery != std::to_string(configversion)) reply += "\r" + delivery;
    } catch (const std::exception& e) {
        LogError(std::string("title: the newer tables are left out: ") + e.what());  // the rest still arrives
    }
    return cipher.Encode(reply, config_.saveDataKey);
}

// Replies "0" on success, the refused word itself when the filter finds one, or an error code.
std::string AccountService::Rename(std::string_view sekey, std::string_view name) {
    const auto player = SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    const auto normal = NameRules::Normalise(name);
    if (!normal) return Error(kNameInvalid);
    const std::string key = NameRules::Key(*normal).value_or(*normal);
    // The filter reads the normal and the folded form, so neither letter case, compatibility forms nor
    // invisible characters (refused above) hide a word; the reply spells it as the name does where it can.
    if (auto word = words_.Find(*normal)) return *word;
    if (auto word = words_.Find(key)) return *word;
    // Keeping the same name succeeds without a write. This comes after the filter, so a current
    // name that holds a word added since is still refused.
    if (player->name == *normal) return "0";
    return store_.RenamePlayer(player->id, *normal, key, Now()) ? "0" : Error(kNameTaken);
}

std::string AccountService::SendEmailCode(std::string_view email, int language, bool forNewPassword) {
    if (!IsValidEmail(email)) return Error(kEmailInvalid);
    const std::int64_t now = Now();
    const std::string address(email);
    // The code is stored, as a hash, before the account is looked up. The resend pause therefore
    // applies to unknown addresses too and gives nothing away.
    const std::string code = SecureRandom::EmailCode();
    if (!store_.AddEmailCode(address, forNewPassword ? kPurposeSet : kPurposeForget, Sha256Hex(code), now,
                             now + config_.accounts.verifyCodeSeconds, config_.accounts.verifyResendSeconds))
        return Error(kEmailTooSoon);
    // A forgotten password for an address no account has gets the same answer, and no mail: the reply
    // does not tell which addresses belong to accounts.
    if (!forNewPassword && !store_.PlayerByEmail(address)) return "0";
    // Rounded up to whole minutes: 900 seconds give 15, and 100 give 2.
    const int minutes = (config_.accounts.verifyCodeSeconds + 59) / 60;
    courier_.Post(VerificationMail(address, code, language, forNewPassword, minutes));
    return "0";
}

// Marks the code as verified without using it up; the password step that follows does that. Used
// and expired codes are turned away before an attempt is taken. The lock keeps the lookup,
// comparison and mark together within this process.
std::string AccountService::ConfirmEmailCode(std::string_view email, std::string_view code) {
    std::lock_guard lock(codes_);
    const auto latest = store_.LatestEmailCode(std::string(email));
    if (!latest || latest->used || latest->expiresAt <= Now()) return Error(kCodeExpired);
    // The attempt is taken before the comparison, so guesses at once (to any server process) cannot pass
    // the limit; a right code gives it back.
    if (!store_.TakeEmailCodeAttempt(latest->id, config_.accounts.verifyAttemptLimit)) return Error(kCodeExhausted);
    if (!EqualInConstantTime(Sha256Hex(code), latest->codeHash)) return Error(kCodeWrong);
    store_.MarkEmailCodeVerified(latest->id, Now());
    return "0";
}

// Does not lock codes_ itself: callers must hold it already. Expiry still counts after the code
// was confirmed, so the whole exchange has to fit into verifyCodeSeconds.
std::optional<EmailCodeRecord> AccountService::VerifiedCode(std::string_view email, int purpose, std::string_view code) {
    const auto latest = store_.LatestEmailCode(std::string(email));
    if (!latest || latest->used || !latest->verifiedAt || latest->purpose != purpose || latest->expiresAt <= Now() ||
        !EqualInConstantTime(Sha256Hex(code), latest->codeHash))
        return std::nullopt;
    return latest;
}

std::string AccountService::SetPassword(std::string_view sekey, std::string_view email, std::string_view password,
                                        std::string_view code) {
    const auto player = SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    if (!IsValidPassword(password)) return Error(kPasswordInvalid);
    const std::string address(email);
    {
        // Cheap checks first: without a verified code the costly hash is never computed.
        std::lock_guard lock(codes_);
        if (!VerifiedCode(email, kPurposeSet, code)) return Error(kCodeExpired);
    }
    // Hashed outside the lock, so that the slow computation does not hold up other players' codes.
    // In the meantime the code may have expired, been used or been replaced, which is why it is
    // checked again below.
    const std::string hash = hasher_.Hash(password);
    std::lock_guard lock(codes_);
    const auto verified = VerifiedCode(email, kPurposeSet, code);
    if (!verified) return Error(kCodeExpired);
    // The address may already belong to this same player, who is then just setting a new password.
    if (const auto owner = store_.PlayerByEmail(address); owner && owner->id != player->id) return Error(kEmailTaken);
    // Used up before the password is written, so that one code can set one password at most, even
    // if two requests arrive together. If the write then fails, a new code is needed.
    if (!store_.UseEmailCode(verified->id)) return Error(kCodeExpired);
    if (!store_.SetPassword(player->id, hash, address, Now())) return Error(kEmailTaken);
    store_.EndSessions(player->id, Sha256Hex(sekey));  // the new password holds for every other device
    return "0";
}

std::string AccountService::ChangePassword(std::string_view sekey, std::string_view oldPassword,
                                           std::string_view password) {
    const auto player = SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    // Counted per player and not per address, since the session already tells whose password is
    // being guessed.
    const std::string subject = LoginLimiter::PlayerSubject(player->id);
    if (!limiter_.TryAttempt(subject, config_.accounts.loginFailureLimit, Now())) return Error(kPasswordPaused);
    if (player->passwordHash.empty() || oldPassword.size() > kMaxPasswordLength ||
        !PasswordHasher::Verify(player->passwordHash, oldPassword))
        return Error(kOldPasswordWrong);
    // The old password was right, so the count is cleared even if the new one is refused next.
    limiter_.Succeed(subject);
    if (!IsValidPassword(password)) return Error(kPasswordInvalid);
    if (!store_.SetPassword(player->id, hasher_.Hash(password), std::nullopt, Now())) return Error(kNoSession);
    store_.EndSessions(player->id, Sha256Hex(sekey));  // other devices log in again with the new password
    return "0";
}

// Needs no session: the confirmed code shows control of the address, and the address leads to the
// account. A bad code, a missing owner and a failed write all give the same error.
std::string AccountService::ForgetChangePassword(std::string_view email, std::string_view password,
                                                 std::string_view code) {
    if (!IsValidPassword(password)) return Error(kPasswordInvalid);
    {
        // Cheap checks first: without a verified code the costly hash is never computed.
        std::lock_guard lock(codes_);
        if (!VerifiedCode(email, kPurposeForget, code)) return Error(kCodeExpired);
    }
    const std::string hash = hasher_.Hash(password);
    std::lock_guard lock(codes_);
    const auto verified = VerifiedCode(email, kPurposeForget, code);
    const auto owner = verified ? store_.PlayerByEmail(std::string(email)) : std::nullopt;
    if (!owner || !store_.UseEmailCode(verified->id)) return Error(kCodeExpired);
    if (!store_.SetPassword(owner->id, hash, std::nullopt, Now())) return Error(kCodeExpired);
    store_.EndSessions(owner->id, "");  // whoever knew the old password is logged out everywhere
    return "0";
}

// Replies the new code itself. A refusal by the store counts as a code already taken and leads to
// another draw.
std::string AccountService::ChangeFriendCode(std::string_view sekey) {
    const auto player = SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    for (int i = 0; i < kAttempts; ++i) {
        const std::string code = SecureRandom::FriendCode();
        if (store_.SetFriendCode(player->id, code, Now())) return code;
    }
    throw std::runtime_error("no free friend code");
}

// Takes two forms: one to three digits choose a built-in avatar, anything else must be a JPEG in
// Base64. Either way the reply is the number the store returns.
std::string AccountService::SetPicture(std::string_view sekey, std::string_view pic) {
    const auto player = SessionPlayer(sekey);
    if (!player) return Error(kNoSession);
    if (pic.empty()) return Error(kPictureInvalid);
    if (pic.size() <= 3 && pic.find_first_not_of("0123456789") == std::string_view::npos) {
        // At most three digits get here, so the conversion cannot overflow; "007" is avatar 7.
        const int index = std::stoi(std::string(pic));
        if (index > kMaxAvatarIndex) return Error(kPictureInvalid);
        return std::to_string(store_.SetAvatarIndex(player->id, index, Now()));
    }
    const std::size_t maxBytes = static_cast<std::size_t>(config_.accounts.pictureMaxBytes);
    // A bound on the encoded length, tested before the text is copied and decoded. For 262144
    // bytes it is 349532 characters, just above the 349528 that a picture of that size needs; the
    // exact limit is tested after decoding.
    if (pic.size() > maxBytes / 3 * 4 + 8) return Error(kPictureTooLarge);
    // The game's form: "+" sent as "-", "=" as "~"; the padding may be missing.
    std::string text(pic);
    for (char& c : text) {
        if (c == '-') c = '+';
        else if (c == '~') c = '=';
    }
    while (text.size() % 4 != 0) text.push_back('=');
    const auto bytes = engine::Base64Decode(text);
    if (!bytes) return Error(kPictureInvalid);
    if (bytes->size() > maxBytes) return Error(kPictureTooLarge);
    // The dimensions are checked before the picture is re-encoded, so a small file that claims a
    // huge size is refused without unpacking its pixels.
    const JpegSize size = CheckJpeg(*bytes);
    if (size.width == 0) return Error(kPictureInvalid);
    if (size.width > config_.accounts.pictureMaxSide || size.height > config_.accounts.pictureMaxSide)
        return Error(kPictureTooLarge);
    // The game sends its photo at kPictureSide × kPictureSide; other players get only its pixels.
    const auto clean = ReencodeJpeg(*bytes, kPictureSide, kPictureSide);
    if (!clean) return Error(kPictureInvalid);
    return std::to_string(store_.SetAvatarPicture(player->id, *clean, Now()));
}

// An unknown session, an undecodable text and a malformed save all get the same refusal. The
// digest is taken from the decoded text, so it depends on the content and not on its encoded form.
std::string AccountService::Save(std::string_view sekey, std::string_view savedata) {
    const auto player = SessionPlayer(sekey);
    if (!player) return Error(kSaveRefused);
    const engine::PayloadCipher cipher(config_.cipher, engine::TextBytes::Utf8);
    const std::string plain = cipher.Decode(savedata, config_.saveDataKey);
    const auto upload = ParseSaveUpload(plain);
    if (!upload) return Error(kSaveRefused);
    // Counts only: the best and the total come through "player/result", whose texts are checked.
    store_.ApplySaveUpload(player->id, upload->lifetime, Sha256Hex(plain), Now());
    return "0";
}

}  // namespace server
