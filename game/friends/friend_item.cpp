/*
 * Fills one entry of the friends screen from a record and forwards its actions to FriendUI. Setup
 * stores the record in parent, which Confirm, Reject and Remove later hand over. Selection has no
 * flag of its own: SetSelect switches the highlight image, and isSelected reads that state back.
 */
#include "game/friends/friend_item.h"

#include <ctime>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/friends/friend_ui.h"
#include "game/friends/profile_ui.h"
#include "game/progression/life_manager.h"

namespace TarnCore::Friend {
namespace {

void SetText(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

void SetColor(engine::Text* label, engine::Color color) {
    if (label) label->color = color;
}

}  // namespace

void FriendItem::Setup(const FriendInfo& info) {
    parent = info;
    playerID = info.playerIdx;
    SetText(nameLabel, info.ShowName());
    SetText(fcLabel, info.fc);
    ApplyAvatar(headImage, info);
    if (info.status != 0) return;  // an accepted friend shows no dates

    SetText(commentLabel, info.comment);
    SetText(sendLabel, "Send: " + TimeString(info.senddate));
    SetText(expireLabel, "Expiry: " + TimeString(static_cast<std::int64_t>(info.senddate) + FriendInfo::ExpireTime));
    // Expiry is strict: a request sent at 1000000 ends at 1604800 and counts as expired from
    // 1604801 on.
    if (info.IsExpired(TarnCore::LifeConsume::LifeManager::CurrentTimestamp())) {
        if (bgImage) bgImage->color = expireColor;
        SetColor(sendLabel, expireTextColor);
        SetColor(expireLabel, expireTextColor);
        SetColor(commentLabel, expireTextColor);
        SetColor(fcLabel, expireTextColor);
    }
}

void FriendItem::Confirm() { FriendUI::Instance().Accept(parent); }
void FriendItem::Reject() { FriendUI::Instance().Reject(parent); }
void FriendItem::Remove() { FriendUI::Instance().Remove(parent); }

// Pressing an entry that is already selected passes null instead of the entry itself.
void FriendItem::Pressed() { FriendUI::Instance().SelectList(isSelected() ? nullptr : this); }

void FriendItem::SetSelect(bool value) { engine::SetActive(selectImage, value); }

// Without a highlight image this is false, so Pressed then passes the entry each time.
bool FriendItem::isSelected() const { return selectImage && selectImage->activeSelf(); }

void FriendItem::ApplyAvatar(engine::Image* target, const FriendInfo& info) {
    // Instance is reached only once Peek confirms a ProfileUI; otherwise the picture stays as it
    // was.
    if (target && ProfileUI::Peek()) ProfileUI::Instance().ApplyAvatar(*target, info);
}

std::string FriendItem::TimeString(std::int64_t timestamp) {
    const std::time_t time = static_cast<std::time_t>(timestamp);
    std::tm local{};
    // The date follows the device's time zone; a time that can't be converted gives an empty text.
    if (!localtime_r(&time, &local)) return {};
    // A date such as "2027/01/31" takes 10 characters and the terminator.
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m/%d", &local);
    return text;
}

}  // namespace TarnCore::Friend
