/*
 * Runs the friends screen as a layer over FriendManager: rows are rebuilt from its records, and an
 * action opens the connecting panel before it is passed to the manager. lastStatus and
 * lastIsFromMe choose the tab; lastItem is the selected row, which a rebuild replaces and, if its
 * friend is still listed, selects anew. Dialogs about a friend therefore read the selection on
 * opening and again on confirming, except the nickname dialog, which keeps its own copy. A
 * background routine refetches the list while the screen is shown, and a scanned QR code leads
 * into the add dialog.
 */
#include "game/friends/friend_ui.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/platform/camera_texture.h"
#include "engine/platform/cameras.h"
#include "engine/render/runtime_textures.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/friends/friend_item.h"
#include "game/friends/friend_manager.h"
#include "game/friends/qr_decode.h"
#include "game/friends/qr_encode.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/localisation/localization_manager_core.h"
#include "game/online/account_manager.h"
#include "game/online/game_settings.h"
#include "game/online/tarn_setting.h"
#include "game/progression/life_manager.h"

namespace TarnCore::Friend {
namespace {

using TarnCore::Account::AccountManager;
using TarnCore::Common::LocalizationManagerCore;
using TarnCore::Common::TarnSetting;

// Has no slash in front: ShareFC puts it straight after the server root and the friend code
// straight after it.
constexpr std::string_view kShareLinkPage = "friend.php?code=";

void Open(engine::GameObject* object) { engine::SetActive(object, true); }
void Close(engine::GameObject* object) { engine::SetActive(object, false); }
// Also false when the object itself is on but one of its parents is off; null counts as hidden.
bool IsShown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

// Skips a label the scene has not set, so the dialogs can fill their parts without checking each
// one.
void SetText(engine::Text* label, std::string_view text) {
    if (label) label->text = std::string(text);
}
void SetField(engine::InputField* field, std::string_view text) {
    if (field) field->SetText(text);
}
// A missing field reads as empty text, which makes ConfirmAdd stop before it sends anything.
std::string TextOf(const engine::InputField* field) { return field ? field->text() : std::string(); }

FriendManager& Friends() { return FriendManager::Instance(); }

void ApplyAvatar(engine::Image* target, const FriendInfo& info) { FriendItem::ApplyAvatar(target, info); }

// The comment last saved by ConfirmAdd; it fills in both the add and the resend dialog.
std::string StoredComment() { return engine::PlayerPrefs().GetString(FriendUI::kCommentKey); }

}  // namespace

// ---- start-up

void FriendUI::Start() {
    if (AccountManager::Peek())
        fcToken_ = AccountManager::Instance().OnFCChanged.Subscribe([this](const std::string& fc) { FCChanged(fc); });
    // Neither routine holds up the start: Show stays blocked until DelayStart clears its flag, and
    // RefreshRoutine waits for the account by itself.
    StartRoutine(DelayStart());
    StartRoutine(RefreshRoutine());
    StartRanking();
    if (FriendManager::ChangeCount() > 0) {
        Open(changeUI);
        SetText(changeCountLabel, std::to_string(FriendManager::ChangeCount()));
    }
}

// The callbacks capture this object, so they must be gone before it is. Peek keeps the clean-up
// from relying on managers that may already have been destroyed.
void FriendUI::OnDestroy() {
    if (AccountManager::Peek()) AccountManager::Instance().OnFCChanged.Unsubscribe(fcToken_);
    if (subscribedToResult_ && TarnCore::Leaderboard::LeaderboardUI::Peek())
        TarnCore::Leaderboard::LeaderboardUI::Instance().OnDisplayUpdated.Unsubscribe(displayToken_);
    CloseQRScanner();
    if (auto* textures = world().FindService<engine::RuntimeTextures>()) textures->Release(qrTexture_);
}

engine::Routine FriendUI::DelayStart() {
    co_await engine::Wait(kDelayStart);
    delayStart = false;
}

engine::Routine FriendUI::RefreshRoutine() {
    // No list is fetched before the account manager exists and has a non-empty sekey.
    co_await engine::WaitUntil([] { return AccountManager::Peek() && !AccountManager::Instance().sekey.empty(); });
    for (;;) {
        co_await engine::WaitUntil([this] { return isShown(); });
        Friends().GetFriend(false, false);
        waitTime = 0;  // this fetch is the opening's: a Show from now on asks for the next one
        // Counts in steps of one second. With a duration of 15, t runs from 0 to 14 with a wait
        // each and breaks at 15. Show sets waitTime to 9999, so the next check breaks at once. The
        // duration is read anew at each step, so a changed setting applies to a wait already
        // running.
        for (;;) {
            const int t = waitTime++;
            if (t >= TarnSetting::Instance().Get("Friend_Update_Duration", 15)) break;
            co_await engine::Wait(1);
        }
        waitTime = 0;
    }
}

// ---- the screen

bool FriendUI::isShown() const { return IsShown(uiRoot); }

// uiRoot has to be open before ShowList, because UpdateFriendList returns early while the list is
// not visible in the hierarchy.
void FriendUI::Show() {
    if (delayStart) return;
    lastItem = nullptr;
    waitTime = 9999;  // the refresh fetches the list at once
    Open(uiRoot);
    Open(optionUI);
    if (shareNotice) Close(&shareNotice->gameObject());
    UpdateFC();
    ShowList();
    Close(changeUI);
}

// Closing the screen counts the changes as seen, so both the badge and the number behind it go.
void FriendUI::Hide() {
    Close(uiRoot);
    Close(optionUI);
    Close(changeUI);
    FriendManager::ResetChangeCount();
}

void FriendUI::UpdateFC() {
    const std::string& code = AccountManager::Instance().friendCode;
    for (engine::Text* label : fcLabels) SetText(label, code);
}

// lastIsFromMe is left alone, since it matters on the request tabs only.
void FriendUI::ShowList() {
    Open(listUI);
    lastStatus = 1;
    UpdateFriendList();
}

// Sets both filter fields before the rebuild that reads them. It does not open listUI, so it has
// an effect on screen only while the list is already shown.
void FriendUI::ShowWaitList() {
    lastIsFromMe = true;
    lastStatus = 0;
    FriendManager::ResetChangeCount();
    UpdateFriendList();
}

void FriendUI::ShowRequestList() {
    lastIsFromMe = false;
    lastStatus = 0;
    FriendManager::ResetChangeCount();
    UpdateFriendList();
}

void FriendUI::UpdateFriendList() {
    if (!IsShown(listUI)) return;
    // Read before the rows go: lastItem points at a row about to be destroyed, so only the id can
    // carry the selection over to the new rows.
    const std::string selected = lastItem ? lastItem->playerID : std::string();
    Close(listEditUI);
    Close(listRequestUI);
    Close(listWaitUI);
    lastItem = nullptr;

    engine::World& w = world();
    engine::GameObject* list = listRoot ? &listRoot->gameObject() : nullptr;
    if (bonusItem) bonusItem->SetParent(nullptr, false);  // out of the list while the rows are rebuilt
    if (list) {
        // Destruction waits for the end of the frame; switched off now, the old rows leave the layout at once.
        const std::vector<engine::GameObject*> old = list->children();
        for (engine::GameObject* row : old) {
            row->SetActive(false);
            w.Destroy(*row);
        }
    }
    friendItems.clear();

    const engine::ResourceRegistry::PrefabFactory& make = lastStatus == 1 ? friendListPrefab : friendRequestPrefab;
    const std::int64_t now = TarnCore::LifeConsume::LifeManager::CurrentTimestamp();
    int sent = 0, received = 0;
    for (const FriendInfo& record : Friends().friends) {
        // Both counts come before the filters below, so the badges of the request tabs are right
        // whichever tab is open. Expired received requests are not counted, just as they are not
        // listed.
        if (record.status == 0 && record.isFromMe) ++sent;
        if (record.isReceivedRequest() && !record.IsExpired(now)) ++received;
        if (record.status != lastStatus) continue;
        // Splits the requests between two tabs: on the received tab (lastIsFromMe false) a sent
        // one is skipped, and so is a received one that has expired. A sent one stays listed even
        // after it expires.
        if (lastStatus == 0 && (record.isFromMe != lastIsFromMe || (!record.isFromMe && record.IsExpired(now)))) continue;
        // Goes on instead of leaving the loop, because the remaining records still have to be
        // counted.
        if (!make || !list) continue;
        engine::GameObject& row = make(w, list);
        row.SetActive(true);
        row.transform().SetLocalScale(engine::Vector3::One());
        FriendItem* item = row.GetComponent<FriendItem>();
        if (!item) continue;
        item->Setup(record);
        item->type = record.ItemType();
        friendItems.push_back(item);
        // Comes after the push_back, since SelectList marks only rows found in friendItems. It
        // also opens the action bar again that was closed above.
        if (!selected.empty() && record.playerIdx == selected) SelectList(item);
    }
    if (bonusItem && list) {
        bonusItem->SetParent(list, false);  // the last row
        bonusItem->transform().SetLocalScale(engine::Vector3::One());
        bonusItem->SetActive(lastStatus == 1 && Friends().IsShowBonusHints());
    }
    if (listRoot) {
        // The rows have changed, so they are laid out now and the list goes back to its top.
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*listRoot);
        listRoot->anchoredPosition = {0, 0};
    }
    for (std::size_t i = 0; i < tabOn.size(); ++i) engine::SetActive(tabOn[i], static_cast<int>(i) == CurrentTab());
    // The friends tab shows the number of new friends, not the length of the list.
    SetTabCount(0, FriendManager::newFriendCount);
    SetTabCount(1, sent);
    SetTabCount(2, received);
}

// Writes the count to both label sets; a set too short for the index is skipped.
void FriendUI::SetTabCount(int index, int count) {
    for (const std::vector<engine::Text*>* labels : {&tabCountLabels, &tabCountLabelsB}) {
        if (index < 0 || static_cast<std::size_t>(index) >= labels->size()) continue;
        engine::Text* label = (*labels)[static_cast<std::size_t>(index)];
        if (!label) continue;
        label->text = std::to_string(count);
        // Climbs two levels to the badge, or stops at the parent when there is nothing above it. A
        // count of 0 hides the badge.
        engine::GameObject* badge = label->gameObject().parent();
        if (badge && badge->parent()) badge = badge->parent();
        engine::SetActive(badge, count > 0);
    }
}

// Keeps a single row marked and a single action bar open. Null clears the selection: every row is
// unmarked and all three bars stay closed.
void FriendUI::SelectList(FriendItem* target) {
    lastItem = target;
    for (FriendItem* item : friendItems) item->SetSelect(item == target);
    Close(listEditUI);
    Close(listWaitUI);
    Close(listRequestUI);
    if (!target) return;
    switch (target->type) {
        case FriendItemType::List: Open(listEditUI); break;
        case FriendItemType::Wait: Open(listWaitUI); break;
        case FriendItemType::Request: Open(listRequestUI); break;
    }
}

// The pointer leads through the selected row, so it must not be kept across a rebuild of the list.
// Callers that start a request copy the record first.
const FriendInfo* FriendUI::Selected() const { return lastItem ? &lastItem->parent : nullptr; }

// ---- the connecting panel

void FriendUI::ShowMessage(std::string_view key, std::span<const std::string> params) {
    connectKey = std::string(key);
    if (!connectLabel) return;
    connectLabel->text = connectKey;  // stays when the table has no such entry
    LocalizationManagerCore::Instance().UpdateString(connectLabel, key, params);
}

// Leaves the player without a close button until ShowConnectError or ConfirmAddSuccess brings it
// back, so each request needs an outcome that calls one of them or HideConnect.
void FriendUI::ShowConnecting() {
    ShowMessage(kConnectKey, {});
    Open(connectUI);
    Close(connectButton);  // no closing while waiting
    Open(connectSpinner);
}

void FriendUI::ShowConnectError(std::string_view message, std::span<const std::string> params) {
    ShowMessage(message, params);
    Open(connectUI);
    Open(connectButton);
    Close(connectSpinner);
}

// Closes the add dialog as well. ShowConnectError leaves it open, so a mistyped code can be
// corrected there.
void FriendUI::ConfirmAddSuccess() {
    Close(addUI);
    ShowMessage(kAddSuccessKey, {});
    Open(connectUI);
    Open(connectButton);
    Close(connectSpinner);
}

void FriendUI::HideConnect() { Close(connectUI); }

// ---- dialogs

void FriendUI::ShowAdd(std::string code) {
    if (addLabel) {
        addLabel->text = std::string(kInputCodeKey);
        // Named arguments go in pairs, name first: here "code" is followed by the player's own
        // friend code.
        const std::string params[] = {"code", AccountManager::Instance().friendCode};
        LocalizationManagerCore::Instance().UpdateString(addLabel, kInputCodeKey, params);
    }
    SetField(friendCodeField, code);
    SetField(commentField, StoredComment());
    Open(addUI);
}

void FriendUI::HideAdd() { Close(addUI); }

void FriendUI::ConfirmAdd() {
    const std::string code = TextOf(friendCodeField);
    // An empty code ends here, before the comment is saved or the connecting panel opens.
    if (code.empty()) return;
    const std::string comment = TextOf(commentField);
    engine::Prefs& prefs = engine::PlayerPrefs();
    // Saved before the request goes out, so the comment is kept even if adding fails.
    prefs.SetString(kCommentKey, comment);
    prefs.Save();
    ShowConnecting();
    Friends().AddFriend(code, comment);
}

void FriendUI::Accept(const FriendInfo& target) {
    ShowConnecting();
    Close(acceptUI);
    Friends().Accept(target);
}

void FriendUI::Reject(const FriendInfo& target) {
    ShowConnecting();
    Close(rejectUI);
    Friends().Reject(target);
}

// Closes no dialog itself: the Remove without arguments has closed removeUI before it calls this
// one.
void FriendUI::Remove(const FriendInfo& target) {
    ShowConnecting();
    Friends().Remove(target);
}

void FriendUI::ShowAccept() {
    const FriendInfo* record = Selected();
    if (!record) return;
    ApplyAvatar(acceptAvatarImage, *record);
    SetText(acceptCommentLabel, record->comment);
    SetText(acceptNameLabel, record->name);
    Open(acceptUI);
}

void FriendUI::ConfirmAccept() {
    // Passes a copy, so the record stays whole even if the request leads to a rebuild that
    // destroys the selected row.
    if (const FriendInfo* record = Selected()) Accept(FriendInfo(*record));
}

void FriendUI::HideAccept() { Close(acceptUI); }

void FriendUI::ShowReject() {
    const FriendInfo* record = Selected();
    if (!record) return;
    ApplyAvatar(rejectAvatarImage, *record);
    SetText(rejectCommentLabel, record->comment);
    SetText(rejectNameLabel, record->name);
    Open(rejectUI);
}

void FriendUI::ConfirmReject() {
    if (const FriendInfo* record = Selected()) Reject(FriendInfo(*record));
}

void FriendUI::HideReject() { Close(rejectUI); }

void FriendUI::ShowRemoveFriend() {
    const FriendInfo* record = Selected();
    if (!record) return;
    ApplyAvatar(removeAvatarImage, *record);
    SetText(removeNameLabel, record->ShowName());
    Open(removeUI);
}

void FriendUI::Remove() {
    // Closed first, so the dialog goes away even when the selection has been lost meanwhile.
    Close(removeUI);
    if (const FriendInfo* record = Selected()) Remove(FriendInfo(*record));
}

void FriendUI::HideRemove() { Close(removeUI); }

void FriendUI::ShowNickname() {
    const FriendInfo* record = Selected();
    if (!record) return;
    // A copy, so a list rebuilt or another row selected while the dialog is open does not change
    // whose nickname SetNickname sends.
    targetFriend = *record;
    SetField(nicknameField, record->nickname);
    SetText(nicknamePlacehold, record->name);
    SetText(nicknameShowLabel, record->ShowName());
    ApplyAvatar(nicknameAvatarImage, *record);
    Open(nicknameUI);
}

void FriendUI::HideNickname() { Close(nicknameUI); }

void FriendUI::SetNickname() {
    ShowConnecting();
    Friends().SetNickname(targetFriend, TextOf(nicknameField));
}

void FriendUI::ShowCancelRequest() {
    const FriendInfo* record = Selected();
    if (!record) return;
    SetText(cancelFCLabel, record->fc);
    Open(cancelUI);
}

void FriendUI::ConfirmCancelRequest() {
    const FriendInfo* record = Selected();
    if (!record) return;
    // Copied before anything else happens, for the same reason as in ConfirmAccept.
    const FriendInfo target = *record;
    ShowConnecting();
    Close(cancelUI);
    Friends().CancelRequest(target);
}

void FriendUI::HideCancel() { Close(cancelUI); }

void FriendUI::ShowResend() {
    const FriendInfo* record = Selected();
    if (!record) return;
    SetText(resendFCLabel, record->fc);
    SetField(resendCommentField, StoredComment());
    Open(resendUI);
}

void FriendUI::ConfirmResend() {
    const FriendInfo* record = Selected();
    if (!record) return;
    const FriendInfo target = *record;
    ShowConnecting();
    Close(resendUI);
    // The comment typed here goes with this request only; unlike in ConfirmAdd it is not stored.
    Friends().ResendRequest(target, TextOf(resendCommentField));
}

void FriendUI::HideResend() { Close(resendUI); }

// ---- QR codes

void FriendUI::ShowQR() {
    Open(qrUI);
    if (!qrImage) return;
    auto* textures = world().FindService<engine::RuntimeTextures>();
    if (!textures) return;
    // Made again at every opening, so a new friend code shows at once.
    textures->Release(qrTexture_);
    // The prefix is what CodeFromScannedText looks for and removes on the scanning side, so both
    // must use the same constant.
    qrTexture_ = QREncode::Encode(*textures, std::string(CustomSchemePrefix) + AccountManager::Instance().friendCode);
    qrImage->texture = qrTexture_;
}

void FriendUI::HideQR() { Close(qrUI); }

void FriendUI::ShowQRScanner() {
    if (camTex) return;  // scanning already
    StartRoutine(ScannerRoutine());
}

// camTex doubles as the sign that scanning is on: ShowQRScanner does nothing while it is set, and
// resetting it ends this routine at its next check.
engine::Routine FriendUI::ScannerRoutine() {
    if (auto* cameras = world().FindService<engine::Cameras>(); !cameras || !cameras->permissionGranted()) {
        co_await engine::Wait(1);  // a phone asks the player here
        if (!cameras || !cameras->permissionGranted()) {
            ShowConnectError(kCameraPermissionKey);
            co_return;
        }
    }
    Open(scannerUI);
    camTex = std::make_unique<engine::CameraTexture>(world(), 1024, 1024);
    // On failure camTex is reset too; left set, it would block every later ShowQRScanner.
    if (!camTex->Play()) {
        engine::Log::Warning("friends: no camera to scan with: " + camTex->error());
        camTex.reset();
        Close(scannerUI);
        ShowConnectError(kNoCameraKey);
        co_return;
    }
    co_await engine::NextFrame();
    if (!camTex) co_return;  // closed meanwhile
    if (scannerImage) {
        scannerImage->color = engine::Color::White();
        // Upside-down cameras: the preview flips.
        if (camTex->videoVerticallyMirrored()) scannerImage->gameObject().transform().SetLocalScale({1, -1, 1});
    }
    // A friend's code found here runs QRReceived, which closes the scanner and so ends the preview
    // loop below.
    if (qrscanner) qrscanner->Active(*camTex, [this](const std::string& text) { QRReceived(text); });
    // The preview shows the camera's texture once its first picture has come.
    while (camTex && scannerImage) {
        scannerImage->texture = camTex->texture();
        co_await engine::NextFrame();
    }
}

// The decoder was given a reference to *camTex and the preview its texture, so both let go before
// the camera is destroyed. With no scan running, the reset does nothing, which lets OnDestroy call
// this at any time.
void FriendUI::CloseQRScanner() {
    if (qrscanner) qrscanner->Disable();
    if (scannerImage) scannerImage->texture = 0;
    camTex.reset();  // stops the camera and releases its texture
    Close(scannerUI);
}

void FriendUI::QRReceived(const std::string& text) {
    const std::optional<std::string> code = CodeFromScannedText(text);
    if (!code) return;  // not a friend's code: scanning goes on
    // The scanner closes before the add dialog opens, so no further scan can replace the code in
    // its field.
    CloseQRScanner();
    ShowAdd(*code);
}

// ---- the player's own code

void FriendUI::GetNewFC() { AccountManager::Instance().GetNewFC(); }

void FriendUI::ShowNewCode() {
    // Takes away the completion panel a previous change may have left open.
    Close(newCodeCompleteUI);
    Open(newCodeUI);
}

void FriendUI::HideNewCode() {
    Close(newCodeUI);
    Close(newCodeCompleteUI);
}

void FriendUI::FCChanged(const std::string&) {
    UpdateFC();
    // The code can also change without the player asking here; then only the labels follow. With
    // the dialog open, the QR panel closes too, as its image still holds the old code.
    if (IsShown(newCodeUI)) {
        Close(newCodeUI);
        Close(qrUI);
        Open(newCodeCompleteUI);
    }
}

std::string FriendUI::ShareText(std::string_view link) {
    const int language = LocalizationManagerCore::Instance().LanguageKey();
    const TarnSetting& settings = TarnSetting::Instance();
    // Language 1 takes Share_SC and 2 takes Share_TC; any other number falls back to the English
    // template.
    std::string text = language == 1   ? settings.Get("Share_SC", "加我! {link}")
                       : language == 2 ? settings.Get("Share_TC", "加我! {link}")
                                       : settings.Get("Share_EN", "Add me! {link}");
    static constexpr std::string_view kLink = "{link}";
    // The search goes on behind the inserted link, so a link that itself contained "{link}" would
    // not be expanded again and the loop ends. In "Add me! {link}" the mark is found at 8, and the
    // next search starts at 8 plus the link's length.
    for (std::size_t at = text.find(kLink); at != std::string::npos; at = text.find(kLink, at + link.size()))
        text.replace(at, kLink.size(), link);
    return text;
}

void FriendUI::ShareFC() {
    AccountManager& account = AccountManager::Instance();
    Share(ShareText(account.ServerRoot() + std::string(kShareLinkPage) + account.friendCode));
}

// The store pages: the remote setting, else the game's settings file.
void FriendUI::ShareApplink_IOS() {
    Share(ShareText(TarnSetting::Instance().Get("Applink_ios", GameSettings::Instance().GetText("applinkIos"))));
}

void FriendUI::ShareApplink_Android() {
    Share(ShareText(TarnSetting::Instance().Get("Applink_android", GameSettings::Instance().GetText("applinkAndroid"))));
}

void FriendUI::Share(const std::string& text) {
    engine::App().ShareText(text);
    if (shareNotice) {
        // The plain key is set first, so there is something to read if the table lacks the entry.
        // The notice stays until the next Show closes it.
        shareNotice->text = std::string(kSharedKey);
        LocalizationManagerCore::Instance().UpdateString(shareNotice, kSharedKey);
        Open(&shareNotice->gameObject());
    }
}

std::optional<std::string> FriendUI::CodeFromScannedText(std::string_view text) {
    if (text.find(CustomSchemePrefix) == std::string_view::npos) return std::nullopt;
    // One pass over the scanned text: copies that only form once another is taken out stay.
    std::string code;
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find(CustomSchemePrefix, from);
        code += text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (at == std::string_view::npos) return code.empty() ? std::nullopt : std::optional<std::string>(code);
        from = at + CustomSchemePrefix.size();
    }
}

}  // namespace TarnCore::Friend
