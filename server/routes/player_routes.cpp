/*
 * Translates account requests into AccountService calls. The handlers share two helpers: Texts
 * collects a set of required strings, and Int32 reads a number that must fit an int. Parameters
 * are checked first, then the flood guard where account creation or mail is involved, and the
 * service is asked to act last. Whatever string the service returns becomes the body with status
 * 200, so its refusals are not HTTP errors.
 */
#include "server/routes/player_routes.h"

#include <array>
#include <limits>
#include <optional>
#include <string>

#include "server/services/account_service.h"

namespace server {
namespace {

// The named text parameters, all present, or none.
template <std::size_t N>
std::optional<std::array<std::string, N>> Texts(const RouteRequest& request, const char* const (&names)[N]) {
    // Values keep the order of the names, and callers pick them by index: reordering a name list
    // means changing the indexes below it. N comes from the braced list at the call.
    std::array<std::string, N> values;
    for (std::size_t i = 0; i < N; ++i) {
        auto value = request.Param(names[i]);
        // Only absence fails here. A parameter sent with an empty value counts as present and is
        // left to the service to judge.
        if (!value) return std::nullopt;
        values[i] = std::move(*value);
    }
    return values;
}

// IntParam reads 64 bits, so the range is checked before narrowing: 2147483647 passes, while
// 2147483648 gives none instead of a wrapped negative number.
std::optional<int> Int32(const RouteRequest& request, const char* name) {
    const auto value = request.IntParam(name);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace

// The flood guard is asked only after the required parameters are found, so an incomplete request
// never reaches it. A missing "sekey" and an empty one look the same to the service.
RouteReply PlayerRoutes::Create(const RouteRequest& request, Services& services) {
    const auto p = Texts(request, {"udid", "savedata"});
    if (!p) return RouteReply::BadRequest();
    // "sekey": the expired session of this device, when the game has one. Refused like a bad device id: the game simply tries again at its next start.
    if (!services.floods.AllowAccount(request.remoteAddress())) return RouteReply::Error(1);
    return RouteReply::Text(services.accounts.Create((*p)[0], (*p)[1], request.Param("sekey").value_or("")));
}

// The client's address goes along with the credentials. "udid" is optional, and leaving it out is
// passed on as an empty string.
RouteReply PlayerRoutes::Login(const RouteRequest& request, Services& services) {
    const auto p = Texts(request, {"name", "password"});
    if (!p) return RouteReply::BadRequest();
    return RouteReply::Text(
        services.accounts.Login((*p)[0], (*p)[1], request.remoteAddress(), request.Param("udid").value_or("")));
}

RouteReply PlayerRoutes::Title(const RouteRequest& request, Services& services) {
    const auto sekey = request.Param("sekey");
    const auto picversion = Int32(request, "picversion");
    const auto flagversion = Int32(request, "flagversion");
    const auto configversion = Int32(request, "configversion");
    // The numbers are tested for presence, so a version of 0 is accepted.
    if (!sekey || !picversion || !flagversion || !configversion) return RouteReply::BadRequest();
    return RouteReply::Text(services.accounts.Title(*sekey, *picversion, *flagversion, *configversion));
}

RouteReply PlayerRoutes::Name(const RouteRequest& request, Services& services) {
    const auto p = Texts(request, {"name", "sekey"});
    if (!p) return RouteReply::BadRequest();
    // The service takes the session first, while the list above has it second; hence the swapped
    // indexes. Both are strings, so the compiler would not notice a mix-up.
    return RouteReply::Text(services.accounts.Rename((*p)[1], (*p)[0]));
}

RouteReply PlayerRoutes::SetPassword(const RouteRequest& request, Services& services) {
    const auto p = Texts(request, {"email", "password", "verify", "sekey"});
    if (!p) return RouteReply::BadRequest();
    // Index 3 is the session, passed first; email, password and verify follow in list order.
    return RouteReply::Text(services.accounts.SetPassword((*p)[3], (*p)[0], (*p)[1], (*p)[2]));
}

RouteReply PlayerRoutes::ChangePassword(const RouteRequest& request, Services& services) {
    const auto p = Texts(request, {"old", "password", "sekey"});
    if (!p) return RouteReply::BadRequest();
    return RouteReply::Text(services.accounts.ChangePassword((*p)[2], (*p)[0], (*p)[1]));
}

// Takes no session: the email and the "verify" value are passed to the service in its place.
RouteReply PlayerRoutes::ForgetChangePassword(const RouteRequest& request, Services& services) {
    const auto p = Texts(request, {"password", "email", "verify"});
    if (!p) return RouteReply::BadRequest();
    return RouteReply::Text(services.accounts.ForgetChangePassword((*p)[1], (*p)[0], (*p)[2]));
}

RouteReply PlayerRoutes::EmailVerify(const RouteRequest& request, Services& services) {
    const auto email = request.Param("email");
    const auto ischi = Int32(request, "ischi");
    const auto isSet = Int32(request, "isSet");
    // Only 0 and 1 are accepted for isSet, so the comparisons with 1 below cover both cases and a
    // value such as 2 is a bad request.
    if (!email || !ischi || !isSet || (*isSet != 0 && *isSet != 1)) return RouteReply::BadRequest();
    // A code for a first password goes to the account asking for it: no mail without its session.
    if (*isSet == 1 && !services.accounts.SessionPlayer(request.Param("sekey").value_or("")))
        return RouteReply::Error(AccountService::kNoSession);
    // Checked ahead of the flood guard, so a malformed address gets its own error code and is
    // never handed to AllowMail.
    if (!AccountService::IsValidEmail(*email)) return RouteReply::Error(AccountService::kEmailInvalid);
    // The last gate before sending. It is given both the client's address and the mail address.
    if (!services.floods.AllowMail(request.remoteAddress(), *email)) return RouteReply::Error(AccountService::kEmailTooSoon);
    return RouteReply::Text(services.accounts.SendEmailCode(*email, *ischi, *isSet == 1));
}

RouteReply PlayerRoutes::EmailVerifyConfirm(const RouteRequest& request, Services& services) {
    const auto p = Texts(request, {"email", "password"});
    if (!p) return RouteReply::BadRequest();
    return RouteReply::Text(services.accounts.ConfirmEmailCode((*p)[0], (*p)[1]));
}

RouteReply PlayerRoutes::ChangeCode(const RouteRequest& request, Services& services) {
    const auto sekey = request.Param("sekey");
    if (!sekey) return RouteReply::BadRequest();
    return RouteReply::Text(services.accounts.ChangeFriendCode(*sekey));
}

RouteReply PlayerRoutes::Pic(const RouteRequest& request, Services& services) {
    const auto p = Texts(request, {"sekey", "pic"});
    if (!p) return RouteReply::BadRequest();
    return RouteReply::Text(services.accounts.SetPicture((*p)[0], (*p)[1]));
}

RouteReply PlayerRoutes::Save(const RouteRequest& request, Services& services) {
    const auto p = Texts(request, {"sekey", "savedata"});
    if (!p) return RouteReply::BadRequest();
    return RouteReply::Text(services.accounts.Save((*p)[0], (*p)[1]));
}

}  // namespace server
