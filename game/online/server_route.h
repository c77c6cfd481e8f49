// Every route the game calls on its server, with its parameters in the order they are sent and whether
// the request carries the 10-second time-out. Callers build requests from these (ServerRequest::Create),
// so the order and the time-out live in one place.
#pragma once

#include <array>
#include <span>
#include <string_view>

struct ServerRoute {
    std::string_view route;                    // the text after "?r="; some routes take a value after it
    std::span<const std::string_view> params;  // GET parameters, in order
    bool hasTimeout = false;                   // 10 s; otherwise the engine's default (none)

    static constexpr int kTimeoutSeconds = 10;
};

namespace ServerRoutes {
namespace params {
using P = std::string_view;
inline constexpr std::array<P, 0> kNone{};
inline constexpr std::array<P, 1> kSekey{"sekey"};
// "sekey": the device's expired session key when it asks for its account back (empty on a first launch).
inline constexpr std::array<P, 3> kCreate{"udid", "savedata", "sekey"};
inline constexpr std::array<P, 3> kLogin{"name", "password", "udid"};
inline constexpr std::array<P, 4> kTitle{"sekey", "picversion", "flagversion", "configversion"};
inline constexpr std::array<P, 2> kName{"name", "sekey"};
inline constexpr std::array<P, 4> kSetPassword{"email", "password", "verify", "sekey"};
inline constexpr std::array<P, 3> kChangePassword{"old", "password", "sekey"};
inline constexpr std::array<P, 3> kForgetChangePassword{"password", "email", "verify"};
inline constexpr std::array<P, 4> kEmailVerify{"email", "ischi", "isSet", "sekey"};  // the server mails a first-password code only to a session
inline constexpr std::array<P, 2> kEmailVerifyConfirm{"email", "password"};
inline constexpr std::array<P, 2> kSave{"sekey", "savedata"};
// "highlog": the recording of the run that set the best; with one the request is a POST form.
inline constexpr std::array<P, 7> kResult{"sekey", "highscore", "highdata", "highlog", "totalscore", "totaldata", "savedata"};
inline constexpr std::array<P, 3> kDailyRank{"sekey", "dailyscore", "dailylog"};  // a POST form with the log
inline constexpr std::array<P, 2> kFriendList{"sekey", "timestamp"};
inline constexpr std::array<P, 2> kTarget{"sekey", "target"};
inline constexpr std::array<P, 3> kTargetComment{"sekey", "target", "comment"};
inline constexpr std::array<P, 3> kTargetName{"sekey", "target", "name"};
inline constexpr std::array<P, 2> kData{"sekey", "data"};
inline constexpr std::array<P, 2> kFlagsGet{"sekey", "version"};
}  // namespace params

// Account (player group).
inline constexpr ServerRoute PlayerCreate{"player/create", params::kCreate, false};
inline constexpr ServerRoute PlayerLogin{"player/login", params::kLogin, true};
inline constexpr ServerRoute PlayerTitle{"player/title", params::kTitle, true};
inline constexpr ServerRoute PlayerName{"player/name", params::kName, false};
inline constexpr ServerRoute PlayerSetPassword{"player/set-password", params::kSetPassword, false};
inline constexpr ServerRoute PlayerChangePassword{"player/change-password", params::kChangePassword, false};
inline constexpr ServerRoute PlayerForgetChangePassword{"player/forget-change-password", params::kForgetChangePassword, false};
inline constexpr ServerRoute PlayerEmailVerify{"player/email-verify", params::kEmailVerify, false};
inline constexpr ServerRoute PlayerEmailVerifyConfirm{"player/email-verify-confirm", params::kEmailVerifyConfirm, false};
inline constexpr ServerRoute PlayerChangeCode{"player/change-code", params::kSekey, false};
inline constexpr ServerRoute PlayerPic{"player/pic", params::kSekey, true};  // a POST with the form field "pic"
inline constexpr ServerRoute PlayerSave{"player/save", params::kSave, true};
// Ranks and results.
inline constexpr ServerRoute PlayerHighRank{"player/high-rank", params::kSekey, true};
inline constexpr ServerRoute PlayerTotalRank{"player/total-rank", params::kSekey, true};
inline constexpr ServerRoute PlayerResult{"player/result", params::kResult, true};
// Boards.
inline constexpr ServerRoute LbHigh{"lb/high", params::kNone, true};
inline constexpr ServerRoute LbTotal{"lb/total", params::kNone, true};
inline constexpr ServerRoute LbFriendHigh{"lb/friend-high", params::kSekey, true};
inline constexpr ServerRoute LbFriendTotal{"lb/friend-total", params::kSekey, true};
// The daily run: its board (with the ghost) and a run sent for its rank.
inline constexpr ServerRoute LbDaily{"lb/daily", params::kSekey, true};
inline constexpr ServerRoute PlayerDailyRank{"player/daily-rank", params::kDailyRank, true};
// Friends.
inline constexpr ServerRoute FriendList{"friend/list", params::kFriendList, false};
inline constexpr ServerRoute FriendAdd{"friend/add", params::kTargetComment, false};
inline constexpr ServerRoute FriendConfirm{"friend/confirm", params::kTarget, false};
inline constexpr ServerRoute FriendReject{"friend/reject", params::kTarget, false};
inline constexpr ServerRoute FriendCancel{"friend/cancel", params::kTarget, false};
inline constexpr ServerRoute FriendRemove{"friend/remove", params::kTarget, false};
inline constexpr ServerRoute FriendResend{"friend/resend", params::kTargetComment, false};
inline constexpr ServerRoute FriendNickname{"friend/nickname", params::kTargetName, false};
inline constexpr ServerRoute FriendAvatar{"friend/avatar&idx=", params::kNone, true};  // + the player index
// Equipment and flags.
inline constexpr ServerRoute EquipGet{"equip/get", params::kSekey, false};
inline constexpr ServerRoute EquipAdd{"equip/add", params::kData, false};
inline constexpr ServerRoute FlagsGet{"flags/get", params::kFlagsGet, true};
inline constexpr ServerRoute FlagsAdd{"flags/add", params::kData, true};
// Remote settings and tables.
inline constexpr ServerRoute ConfigCheck{"config/check&version=", params::kNone, true};  // + the data version
// Developer panel only.
inline constexpr ServerRoute FriendCheatAdd{"friend/cheat-add&sekey=", params::kNone, false};  // + the session key
inline constexpr ServerRoute PlayerCheatDelete{"player/cheat-delete&creator=", params::kNone, false};  // + the creator tag

// Every route above, for checks that walk them all (a new route is added here too).
inline constexpr const ServerRoute* kEveryRoute[] = {
    &PlayerCreate, &PlayerLogin, &PlayerTitle, &PlayerName, &PlayerSetPassword, &PlayerChangePassword,
    &PlayerForgetChangePassword, &PlayerEmailVerify, &PlayerEmailVerifyConfirm, &PlayerChangeCode, &PlayerPic,
    &PlayerSave, &PlayerHighRank, &PlayerTotalRank, &PlayerResult, &LbHigh, &LbTotal, &LbFriendHigh, &LbFriendTotal,
    &LbDaily, &PlayerDailyRank,
    &FriendList, &FriendAdd, &FriendConfirm, &FriendReject, &FriendCancel, &FriendRemove, &FriendResend,
    &FriendNickname, &FriendAvatar, &EquipGet, &EquipAdd, &FlagsGet, &FlagsAdd, &ConfigCheck, &FriendCheatAdd,
    &PlayerCheatDelete,
};
}  // namespace ServerRoutes
