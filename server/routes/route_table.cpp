/*
 * Maps the route name of a request to the function that answers it, through one constant table
 * built at compile time. Each row joins a name and a handler to a list of parameter names kept in
 * a constant array, and the developer rows carry a flag. A lookup walks the table from the top and
 * hands back a pointer to the matching row, or null; the server's dispatcher then calls that row's
 * handler. Nothing here changes at run time, so the worker threads share the table without a lock.
 */
#include "server/routes/route_table.h"

#include <array>

#include "server/routes/board_routes.h"
#include "server/routes/config_routes.h"
#include "server/routes/daily_routes.h"
#include "server/routes/dev_routes.h"
#include "server/routes/friend_routes.h"
#include "server/routes/player_routes.h"
#include "server/routes/progress_routes.h"

namespace server {
namespace {
namespace params {
using P = std::string_view;
// The rows hold spans over these arrays, so the arrays need the static storage that namespace
// scope gives them. The sizes are written by hand: one too small does not compile, but one too
// large compiles and leaves empty names at the end.
constexpr std::array<P, 0> kNone{};
// Routes of several groups share this list. One that starts to read another parameter needs its
// own list, as a longer one here would change the other rows too.
constexpr std::array<P, 1> kSekey{"sekey"};
constexpr std::array<P, 1> kVersion{"version"};
constexpr std::array<P, 3> kCreate{"udid", "savedata", "sekey?"};  // the device's expired session, if any
constexpr std::array<P, 3> kLogin{"name", "password", "udid?"};
constexpr std::array<P, 4> kTitle{"sekey", "picversion", "flagversion", "configversion"};
constexpr std::array<P, 2> kName{"name", "sekey"};
constexpr std::array<P, 4> kSetPassword{"email", "password", "verify", "sekey"};
constexpr std::array<P, 3> kChangePassword{"old", "password", "sekey"};
constexpr std::array<P, 3> kForgetChangePassword{"password", "email", "verify"};
constexpr std::array<P, 4> kEmailVerify{"email", "ischi", "isSet", "sekey?"};  // the session, when setting
constexpr std::array<P, 2> kEmailVerifyConfirm{"email", "password"};
constexpr std::array<P, 2> kPic{"sekey", "pic"};
constexpr std::array<P, 2> kSave{"sekey", "savedata"};
constexpr std::array<P, 2> kFlagsGet{"sekey", "version"};
constexpr std::array<P, 2> kData{"sekey", "data"};
// "highlog": the recording of the run that set the best (older games send none).
constexpr std::array<P, 7> kResult{"sekey", "highscore", "highdata", "highlog?", "totalscore", "totaldata", "savedata"};
constexpr std::array<P, 1> kDailyBoard{"sekey?"};  // the ghost is then a friend's
constexpr std::array<P, 3> kDailyRank{"sekey", "dailyscore?", "dailylog?"};
constexpr std::array<P, 2> kFriendList{"sekey", "timestamp"};
constexpr std::array<P, 2> kTarget{"sekey", "target"};
constexpr std::array<P, 3> kTargetComment{"sekey", "target", "comment"};
constexpr std::array<P, 3> kTargetName{"sekey", "target", "name"};
constexpr std::array<P, 1> kIdx{"idx"};
constexpr std::array<P, 1> kCreator{"creator"};
}  // namespace params

// The dispatcher does not compare a request with the parameter list, so a missing value is left to
// the handler. A row without the last field gets developerOnly = false. Names must stay unique,
// because FindRoute stops at the first match.
constexpr RouteEntry kRoutes[] = {
    {"config/check", &ConfigRoutes::Check, params::kVersion},
    // Accounts.
    {"player/create", &PlayerRoutes::Create, params::kCreate},
    {"player/login", &PlayerRoutes::Login, params::kLogin},
    {"player/title", &PlayerRoutes::Title, params::kTitle},
    {"player/name", &PlayerRoutes::Name, params::kName},
    {"player/set-password", &PlayerRoutes::SetPassword, params::kSetPassword},
    {"player/change-password", &PlayerRoutes::ChangePassword, params::kChangePassword},
    {"player/forget-change-password", &PlayerRoutes::ForgetChangePassword, params::kForgetChangePassword},
    {"player/email-verify", &PlayerRoutes::EmailVerify, params::kEmailVerify},
    {"player/email-verify-confirm", &PlayerRoutes::EmailVerifyConfirm, params::kEmailVerifyConfirm},
    {"player/change-code", &PlayerRoutes::ChangeCode, params::kSekey},
    {"player/pic", &PlayerRoutes::Pic, params::kPic},
    {"player/save", &PlayerRoutes::Save, params::kSave},
    // Unlock flags and equipment.
    {"flags/get", &ProgressRoutes::FlagsGet, params::kFlagsGet},
    {"flags/add", &ProgressRoutes::FlagsAdd, params::kData},
    {"equip/get", &ProgressRoutes::EquipGet, params::kSekey},
    {"equip/add", &ProgressRoutes::EquipAdd, params::kData},
    // World boards.
    {"player/result", &BoardRoutes::Result, params::kResult},
    {"player/high-rank", &BoardRoutes::HighRank, params::kSekey},
    {"player/total-rank", &BoardRoutes::TotalRank, params::kSekey},
    {"lb/high", &BoardRoutes::High, params::kNone},
    {"lb/total", &BoardRoutes::Total, params::kNone},
    // The daily run.
    {"lb/daily", &DailyRoutes::Board, params::kDailyBoard},
    {"player/daily-rank", &DailyRoutes::Rank, params::kDailyRank},
    // Friends.
    {"lb/friend-high", &FriendRoutes::BoardHigh, params::kSekey},
    {"lb/friend-total", &FriendRoutes::BoardTotal, params::kSekey},
    {"friend/list", &FriendRoutes::List, params::kFriendList},
    {"friend/add", &FriendRoutes::Add, params::kTargetComment},
    {"friend/confirm", &FriendRoutes::Confirm, params::kTarget},
    {"friend/reject", &FriendRoutes::Reject, params::kTarget},
    {"friend/cancel", &FriendRoutes::Cancel, params::kTarget},
    {"friend/remove", &FriendRoutes::Remove, params::kTarget},
    {"friend/resend", &FriendRoutes::Resend, params::kTargetComment},
    {"friend/nickname", &FriendRoutes::Nickname, params::kTargetName},
    {"friend/avatar", &FriendRoutes::Avatar, params::kIdx},
    // Developer routes: answered only when the config enables them.
    {"dev/echo", &DevRoutes::Echo, params::kNone, true},
    {"friend/cheat-add", &DevRoutes::CheatAdd, params::kSekey, true},
    {"player/cheat-delete", &DevRoutes::CheatDelete, params::kCreator, true},
};

}  // namespace

// Includes the developer rows whatever the config says; only FindRoute hides them.
std::span<const RouteEntry> RouteTable() { return kRoutes; }

// The match is exact, with case and slashes: "lb/high" is found, "/lb/high" is not.
const RouteEntry* FindRoute(std::string_view name, bool developerRoutes) {
    // The loop must bind by reference, since the address of the row is returned and a copy would
    // be gone by then. With developer routes off, "dev/echo" gives null and "lb/high" its row.
    for (const RouteEntry& entry : kRoutes)
        if (entry.name == name) return entry.developerOnly && !developerRoutes ? nullptr : &entry;
    // An unknown name looks the same to the caller as a switched-off route, so both get the same
    // 404.
    return nullptr;
}

}  // namespace server
