/*
 * Keeps the owned and seen state of equipment as packed bits, with one worn item per page, and
 * stores both in the player prefs. Opening the screen builds the icons of a page and presses its
 * worn item; a press on an owned item records it, saves and redresses the hero. Closing the screen
 * uploads the ownership list when it differs from the last one the server accepted. Server lists
 * are merged by setting bits, so a download never takes an item away.
 */
#include "game/progression/equip_manager.h"

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/crypto/base64.h"
#include "engine/input/screen.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/strings/text_fields.h"
#include "engine/tween/tweens.h"
#include "game/online/account_manager.h"
#include "game/online/server_reply.h"
#include "game/online/server_request.h"
#include "game/progression/equip_icon.h"
#include "game/progression/owned_item_list_text.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"

namespace {

using TarnCore::Account::AccountManager;

// Offsets inside an item's pair of bits.
constexpr int kOwned = 0;
constexpr int kSeen = 1;
constexpr float kZoomTime = 0.5f;
// On a 16:9 screen this gives 92.44444 / 1.7778 = 52 degrees; a wider screen gets a smaller angle.
constexpr float kZoomWidthDegrees = 92.44444f;  // divided by the screen's width-to-height ratio

void LogFailure(const ServerReply& reply, std::string_view route) {
    if (reply.isTransportFailure())
        engine::Log::Warning(reply.TransportErrorText());
    else if (reply.isErrorReply())
        engine::Log::Warning(std::string(route) + " " + reply.text());
}

// The hero's animator shows the equipment pose while the screen is open.
void SetEquipPose(int value) {
    if (!RunnerManager::Peek()) return;
    if (engine::Animator* anime = RunnerManager::Instance().runnerAnime) anime->SetInteger("equip", value);
}

// Each page's worn item has its own prefs entry, the common key followed by the page number.
std::string PageKey(int page) { return std::string(EquipManager::kEquippedKey) + std::to_string(page); }

}  // namespace

void EquipManager::Awake() {
    // Loading comes first, since dressing the hero reads the worn items it fills in.
    LoadData();
    UpdateEquip();
}

// ---- the stored form

void EquipManager::Reset() {
    // 3 is binary 11, both bits of item 0. Cutting the page to one byte also drops all other
    // items, as Bit() reads anything past the end as not set.
    for (auto& page : eqflag) page.assign(1, 3);  // item 0 owned and seen
}

void EquipManager::LoadData() {
    const engine::Prefs& prefs = engine::PlayerPrefs();
    const std::string stored = prefs.GetString(kFlagKey);
    const std::vector<std::string_view> parts = engine::Split(stored, ',');
    // All or nothing: an empty text, a wrong number of pages or one page that does not decode
    // resets every page, including those already read.
    bool read = !stored.empty() && parts.size() == PageCount;
    for (std::size_t page = 0; read && page < parts.size(); ++page) {
        const auto bytes = engine::Base64Decode(parts[page]);
        if (bytes) eqflag[page] = *bytes;
        read = bytes.has_value();
    }
    if (!read) Reset();
    // Read even after a reset and not range-checked here; UpdateEquip checks the number before
    // using it.
    for (int page = 0; page < PageCount; ++page) equipped[static_cast<std::size_t>(page)] = prefs.GetInt(PageKey(page), 0);
}

void EquipManager::SaveData() {
    std::string text;
    for (std::size_t page = 0; page < eqflag.size(); ++page) {
        // A comma can separate the pages because Base64 text contains none.
        if (page > 0) text.push_back(',');
        text += engine::Base64Encode(eqflag[page]);
    }
    engine::Prefs& prefs = engine::PlayerPrefs();
    prefs.SetString(kFlagKey, text);
    for (int page = 0; page < PageCount; ++page) prefs.SetInt(PageKey(page), equipped[static_cast<std::size_t>(page)]);
    prefs.Save();
}

// ---- ownership bits: item n in byte n / 4, bits 2 (n mod 4) owned and 2 (n mod 4) + 1 seen

bool EquipManager::Bit(int page, int item, int bit) const {
    if (page < 0 || page >= PageCount || item < 0) return false;
    const auto& bytes = eqflag[static_cast<std::size_t>(page)];
    const std::size_t at = static_cast<std::size_t>(item / 4);
    // Item 6, for example, sits in byte 1 with its owned bit at 4 and its seen bit at 5.
    return at < bytes.size() && (bytes[at] >> (2 * (item % 4) + bit) & 1) != 0;
}

void EquipManager::SetBit(int page, int item, int bit) {
    // The upper limit also bounds how far the resize below can grow the page, since item numbers
    // may come from a server's list.
    if (page < 0 || page >= PageCount || item < 0 || item > OwnedItemListText::kMaxItem) return;
    auto& bytes = eqflag[static_cast<std::size_t>(page)];
    const std::size_t at = static_cast<std::size_t>(item / 4);
    if (bytes.size() <= at) bytes.resize(at + 1, 0);
    // Bits are only added: owning item 9 sets mask 4 in byte 2 and leaves its neighbours as they
    // were.
    bytes[at] = static_cast<std::uint8_t>(bytes[at] | (1 << (2 * (item % 4) + bit)));
}

bool EquipManager::GetFlag(int page, int item) const { return Bit(page, item, kOwned); }
bool EquipManager::IsSeen(int page, int item) const { return Bit(page, item, kSeen); }

// Only ever unlocks, so the icon must have been set up as locked before.
void EquipManager::GetFlag(int page, int item, EquipIcon& icon) const {
    icon.SetNew(false);
    if (!GetFlag(page, item)) return;  // locked since Setup
    icon.SetLock(false);
    icon.SetNew(!IsSeen(page, item));
}

void EquipManager::SetFlag(int page, int item) {
    // The seen bit is left alone, so a newly gained item shows the new mark until it is pressed.
    SetBit(page, item, kOwned);
    SaveData();
}

int EquipManager::ItemCount(int page) const {
    if (page < 0 || static_cast<std::size_t>(page) >= pages.size()) return 0;
    return static_cast<int>(pages[static_cast<std::size_t>(page)].icons.size());
}

const std::string& EquipManager::GetIconOfEquip(int page, int item) const {
    // Gives the returned reference something lasting to point at when there is no such item.
    static const std::string none;
    if (item < 0 || item >= ItemCount(page)) return none;
    return pages[static_cast<std::size_t>(page)].icons[static_cast<std::size_t>(item)];
}

// ---- on the hero

void EquipManager::UpdateEquip() {
    for (int page = 0; page < PageCount; ++page) {
        engine::Transform* anchor = anchors[static_cast<std::size_t>(page)];
        if (!anchor) continue;
        // Clears everything under the anchor, before the checks below, so a page without usable
        // art ends up bare instead of keeping the previous item.
        for (engine::GameObject* child : anchor->gameObject().children()) world().Destroy(*child);
        if (static_cast<std::size_t>(page) >= pages.size()) continue;
        const EquipPage& content = pages[static_cast<std::size_t>(page)];
        const int item = equipped[static_cast<std::size_t>(page)];
        // The stored number may lie outside this build's art, or the item may have no picture.
        if (item < 0 || static_cast<std::size_t>(item) >= content.art.size() || content.art[static_cast<std::size_t>(item)].empty())
            continue;
        engine::GameObject& worn = world().CreateObject(content.name + "_" + std::to_string(item), &anchor->gameObject());
        worn.transform().SetLocalPosition({0, 0, 0});
        worn.transform().SetLocalScale({1, 1, 1});
        worn.transform().SetLocalEulerAngles({0, 0, 0});
        worn.AddComponent<engine::SpriteRenderer>(content.art[static_cast<std::size_t>(item)], content.size);
    }
}

// ---- the screen

void EquipManager::Show() {
    if (mainCamera) {
        // Recorded once only: reopening while the zoom back is still running would otherwise take
        // a half-way angle as the normal one.
        if (myFOV <= 0) myFOV = mainCamera->fieldOfView;
        const engine::Screen screen = engine::Screen::Of(world());
        // A screen without height would divide by zero, so 16:9 stands in.
        const float ratio = screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 16.0f / 9.0f;
        engine::Camera* camera = mainCamera;
        engine::TweenFloat(camera->gameObject().handle(), [camera] { return camera->fieldOfView; },
                           [camera](float value) { camera->fieldOfView = value; }, kZoomWidthDegrees / ratio, kZoomTime);
    }
    engine::SetActive(uiRoot, true);
    GameFlowManager::speed = 0;
    SetEquipPose(1);
    engine::SetActive(titleUI, false);
    SwitchPage(0);
}

void EquipManager::Hide() {
    // Returns to the start speed, not to the speed before Show; without a flow manager it stays 0.
    GameFlowManager::speed = GameFlowManager::Peek() ? GameFlowManager::Instance().startSpeed : 0;
    // A positive myFOV means that Show has recorded an angle to go back to.
    if (mainCamera && myFOV > 0) {
        engine::Camera* camera = mainCamera;
        engine::TweenFloat(camera->gameObject().handle(), [camera] { return camera->fieldOfView; },
                           [camera](float value) { camera->fieldOfView = value; }, myFOV, kZoomTime);
    }
    SetEquipPose(0);
    engine::SetActive(uiRoot, false);
    engine::SetActive(titleUI, true);
    // The server learns of ownership it may not have; the same list it took before is not sent again.
    if (DataForUpload() != uploaded_) UploadData();
}

void EquipManager::SwitchPage(int index) {
    if (index < 0 || index >= PageCount) return;
    pageIndex = index;
    for (std::size_t i = 0; i < pageSelection.size(); ++i) engine::SetActive(pageSelection[i], static_cast<int>(i) == index);
    for (EquipIcon* icon : icons_) world().Destroy(icon->gameObject());
    // The pointers must go along with the destroyed icons, because Pressed() walks this list.
    icons_.clear();
    if (pageRoot && iconPrefab) {
        for (int item = 0; item < ItemCount(index); ++item) {
            EquipIcon& icon = iconPrefab(*pageRoot);
            // Every icon starts locked; the GetFlag call after it unlocks the owned ones and sets
            // their new mark.
            icon.Setup(GetIconOfEquip(index, item).c_str(), true, item);
            GetFlag(index, item, icon);
            icons_.push_back(&icon);
        }
    }
    // Needs the finished icon list to mark the worn item. It is a full press, so merely switching
    // pages also saves and redresses the hero.
    Pressed(equipped[static_cast<std::size_t>(index)]);
}

void EquipManager::Pressed(int subIndex) {
    // Pressing a locked item changes nothing, not even the selection.
    if (!GetFlag(pageIndex, subIndex)) return;
    for (EquipIcon* icon : icons_) {
        icon->SetSelect(icon->subIndex == subIndex);
        if (icon->subIndex == subIndex) icon->SetNew(false);
    }
    equipped[static_cast<std::size_t>(pageIndex)] = subIndex;
    SetBit(pageIndex, subIndex, kSeen);
    // Saved after both the worn item and the seen bit are set, so one write covers them.
    SaveData();
    UpdateEquip();
}

// ---- the server

void EquipManager::MergeData(std::string_view text) {
    const OwnedItemListText::Pages owned = OwnedItemListText::Parse(text);
    // Uses SetBit rather than SetFlag, which would write the prefs for every item; one save
    // follows the loop. Items new to this device stay unseen.
    for (int page = 0; page < PageCount; ++page)
        for (int item : owned[static_cast<std::size_t>(page)]) SetBit(page, item, kOwned);
    SaveData();
}

std::string EquipManager::DataForUpload() const {
    OwnedItemListText::Pages owned;
    for (int page = 0; page < PageCount; ++page) {
        // Every owned bit, not only the items the content shows: an item of a newer build stays owned.
        const int items = static_cast<int>(eqflag[static_cast<std::size_t>(page)].size()) * 4;
        // Each byte holds four items, so two bytes cover items 0 to 7. Walking them upwards keeps
        // the order fixed, which Hide() relies on when it compares lists. Seen bits are not sent.
        for (int item = 0; item < items; ++item)
            if (GetFlag(page, item)) owned[static_cast<std::size_t>(page)].push_back(item);
    }
    return OwnedItemListText::Format(owned);
}

void EquipManager::DownloadData() {
    const std::string& sekey = AccountManager::Instance().sekey;
    // Without a session key there is no account to ask for, so nothing is sent.
    if (sekey.empty()) return;
    StartRoutine(DownloadRoutine(ServerRequest::Create(AccountManager::Instance().ServerRoot(), ServerRoutes::EquipGet, {sekey})));
}

// The request is taken by value so that it lives in the routine itself while the reply is awaited.
engine::Routine EquipManager::DownloadRoutine(engine::HttpRequest request) {
    co_await request.Send();
    const ServerReply reply = ServerReply::Of(request);
    // Error text such as "-1" must not reach the list parser; local ownership stays as it is.
    if (!reply.isPayload()) {
        LogFailure(reply, "equip/get");
        co_return;
    }
    MergeData(reply.text());
}

void EquipManager::UploadData() {
    const std::string& sekey = AccountManager::Instance().sekey;
    if (sekey.empty()) return;
    std::string data = DataForUpload();
    engine::HttpRequest request =
        ServerRequest::Create(AccountManager::Instance().ServerRoot(), ServerRoutes::EquipAdd, {sekey, data});
    // The list travels with the request, so what gets remembered is what was sent, even if
    // ownership changes before the reply.
    StartRoutine(UploadRoutine(std::move(request), std::move(data)));
}

engine::Routine EquipManager::UploadRoutine(engine::HttpRequest request, std::string data) {
    co_await request.Send();
    const ServerReply reply = ServerReply::Of(request);
    if (!reply.isPayload()) {
        LogFailure(reply, "equip/add");
        co_return;
    }
    // Reached only when the server took the list. After a failure the old value stays, so the next
    // Hide() still sees a difference and tries again.
    uploaded_ = std::move(data);
}
