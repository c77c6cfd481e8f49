// The friends screen: three tabs (friends, requests the player sent, requests the player received) listing
// the friend manager's records as rows, the action bar of the selected row, the dialogs that start every
// friend action (add by code, accept, reject, remove, nickname, cancel, resend), the connecting panel that
// shows each action's outcome, the player's own friend code with ways to share it, and a refresh of the
// list every few seconds while the screen is open. One per game scene.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/platform/camera_texture.h"
#include "engine/res/resource_registry.h"
#include "engine/ui/raw_image.h"
#include "engine/routine/routine.h"
#include "game/common/tarn_singleton_behaviour.h"
#include "game/friends/friend_info.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class Image;
class InputField;
class Text;
class RectTransform;
}  // namespace engine

class QRDecode;

namespace TarnCore::Friend {

class FriendItem;
class FriendRankItem;

class FriendUI : public TarnSingletonBehaviour<FriendUI> {
public:
    static constexpr std::string_view kConnectKey = "Connect Server";
    static constexpr std::string_view kAddSuccessKey = "friend/add success";
    static constexpr std::string_view kInputCodeKey = "Input Friend Code";
    static constexpr std::string_view kCommentKey = "Friend.Comment";
    static constexpr std::string_view kSharedKey = "Friend Shared";  // where the shared text went
    static constexpr std::string_view kCameraPermissionKey = "Camera Permission";
    static constexpr std::string_view kNoCameraKey = "Friends No Camera";
    // The text a friend's QR code holds: this prefix and the friend code.
    static constexpr std::string_view CustomSchemePrefix = "floebolt:///?code=";
    static constexpr float kDelayStart = 0.5f;  // Show is ignored this long after the screen starts

    // ---- scene references (the screen builder sets them; any may be null)
    engine::GameObject* uiRoot = nullptr;
    engine::GameObject* optionUI = nullptr;
    engine::GameObject* changeUI = nullptr;  // the badge with the number of changes
    engine::Text* changeCountLabel = nullptr;
    engine::GameObject* listUI = nullptr;
    engine::RectTransform* listRoot = nullptr;  // parent of the rows (inside a scroll view)
    engine::GameObject* bonusItem = nullptr; // the hint row: more friends, more hearts
    std::vector<engine::Text*> fcLabels;     // every label of the player's own code
    engine::GameObject* listEditUI = nullptr;
    engine::GameObject* listRequestUI = nullptr;
    engine::GameObject* listWaitUI = nullptr;
    std::vector<engine::GameObject*> tabOn;      // per tab: its lit look, shown while the tab is open
    std::vector<engine::Text*> tabCountLabels;   // one per tab; the object two levels up is its badge
    std::vector<engine::Text*> tabCountLabelsB;
    // Row makers: each makes one row under the given parent, its root carrying a FriendItem.
    engine::ResourceRegistry::PrefabFactory friendListPrefab;
    engine::ResourceRegistry::PrefabFactory friendRequestPrefab;
    // add
    engine::GameObject* addUI = nullptr;
    engine::Text* addLabel = nullptr;
    engine::InputField* friendCodeField = nullptr;
    engine::InputField* commentField = nullptr;
    // accept, reject, remove
    engine::GameObject* acceptUI = nullptr;
    engine::Text* acceptNameLabel = nullptr;
    engine::Image* acceptAvatarImage = nullptr;
    engine::Text* acceptCommentLabel = nullptr;
    engine::GameObject* rejectUI = nullptr;
    engine::Text* rejectNameLabel = nullptr;
    engine::Image* rejectAvatarImage = nullptr;
    engine::Text* rejectCommentLabel = nullptr;
    engine::GameObject* removeUI = nullptr;
    engine::Text* removeNameLabel = nullptr;
    engine::Image* removeAvatarImage = nullptr;
    // nickname
    engine::GameObject* nicknameUI = nullptr;
    engine::InputField* nicknameField = nullptr;
    engine::Text* nicknamePlacehold = nullptr;
    engine::Image* nicknameAvatarImage = nullptr;
    engine::Text* nicknameShowLabel = nullptr;
    // cancel, resend
    engine::GameObject* cancelUI = nullptr;
    engine::Text* cancelFCLabel = nullptr;
    engine::GameObject* resendUI = nullptr;
    engine::Text* resendFCLabel = nullptr;
    engine::InputField* resendCommentField = nullptr;
    // the connecting panel
    engine::GameObject* connectUI = nullptr;
    engine::Text* connectLabel = nullptr;
    engine::GameObject* connectButton = nullptr;
    engine::GameObject* connectSpinner = nullptr;  // turns while a request runs
    // the player's code
    engine::GameObject* newCodeUI = nullptr;
    engine::GameObject* newCodeCompleteUI = nullptr;
    engine::GameObject* qrUI = nullptr;          // the player's code as a QR image
    engine::RawImage* qrImage = nullptr;
    engine::GameObject* scannerUI = nullptr;     // the camera scanner
    engine::RawImage* scannerImage = nullptr;    // its preview
    QRDecode* qrscanner = nullptr;
    engine::Text* shareNotice = nullptr;  // says where a shared text went (the desktop's clipboard)

    // ---- the result's friend ranking (a column of the player and the accepted friends, the player centred)
    engine::GameObject* rankHighButton = nullptr;   // switches to the best-score board; shown on the other
    engine::GameObject* rankTotalButton = nullptr;
    engine::RectTransform* rankScrollRect = nullptr;  // the viewport
    engine::RectTransform* rankRoot = nullptr;        // the column
    engine::ResourceRegistry::PrefabFactory rankFriendPrefab;  // makes a friend row carrying a FriendRankItem
    FriendRankItem* rankMe = nullptr;
    engine::GameObject* rankTop = nullptr;     // the column's fixed first and last rows
    engine::GameObject* rankBottom = nullptr;
    // The rank-change notices: each panel with its friend rows and the player's row.
    struct NoticePanel {
        engine::GameObject* root = nullptr;
        std::vector<FriendRankItem*> friendItems;
        FriendRankItem* myItem = nullptr;
    };
    NoticePanel goUpUI, goDownUI, goUpTotalUI, goDownTotalUI;
    // The cover over the ranking: its animator ("action" 1 opens it), its effect, the stars lit in turn and
    // the effect's sound.
    engine::Animator* coverAnime = nullptr;
    engine::GameObject* coverEffect = nullptr;
    std::vector<engine::GameObject*> coverStarEffect;
    engine::AudioSource* particleSE = nullptr;
    static constexpr float kStarWait = 0.25f;
    static constexpr float kCoverEffectWait = 0.5f;
    static constexpr float kOpenCoverWait = 1.0f;

    bool isRankHighscore = false;           // false: the total-score board (shown first)
    engine::Text* fakeScoreLabel = nullptr; // the player's score label while the result counts the score up

    void UpdateRankDisplay();
    void HighRankPressed();
    void TotalRankPressed();
    void FriendGoUpHighEffect(const std::vector<FriendInfo>& infos);
    void FriendGoDownHighEffect(const std::vector<FriendInfo>& infos);
    void FriendGoUpTotalEffect(const std::vector<FriendInfo>& infos);
    void FriendGoDownTotalEffect(const std::vector<FriendInfo>& infos);
    // Closes the notices and lets the result sequence go on.
    void BreakEffectComplete();
    void PlayCoverEffect();
    void OpenCover();

    // ---- state
    int lastStatus = 1;          // the status the tab lists: 1 friends, 0 requests
    bool lastIsFromMe = false;   // on a request tab: sent (true) or received
    FriendItem* lastItem = nullptr;
    std::vector<FriendItem*> friendItems;
    FriendInfo targetFriend;     // the record the nickname dialog edits
    bool delayStart = true;
    int waitTime = 0;
    std::string connectKey;      // the message the connecting panel shows
    std::unique_ptr<engine::CameraTexture> camTex;  // the camera, while scanning

    // ---- the screen
    void Show();
    void Hide();
    void UpdateFC();
    void ShowList();
    void ShowWaitList();
    void ShowRequestList();
    void UpdateFriendList();
    void SetTabCount(int index, int count);
    void SelectList(FriendItem* target);
    bool isShown() const;
    // 0 friends, 1 sent requests, 2 received requests.
    int CurrentTab() const { return lastStatus == 1 ? 0 : lastIsFromMe ? 1 : 2; }

    // ---- dialogs
    void ShowAdd(std::string code);
    void HideAdd();
    void ConfirmAdd();
    void ConfirmAddSuccess();
    void ShowConnecting();
    // `params` holds name, value, name, value… of the text's named arguments.
    void ShowConnectError(std::string_view message, std::span<const std::string> params = {});
    void HideConnect();
    void Accept(const FriendInfo& target);
    void Reject(const FriendInfo& target);
    void Remove(const FriendInfo& target);
    void ShowAccept();
    void ConfirmAccept();
    void HideAccept();
    void ShowReject();
    void ConfirmReject();
    void HideReject();
    void ShowRemoveFriend();
    void Remove();
    void HideRemove();
    void ShowNickname();
    void HideNickname();
    void SetNickname();
    void ShowCancelRequest();
    void ConfirmCancelRequest();
    void HideCancel();
    void ShowResend();
    void ConfirmResend();
    void HideResend();

    // ---- QR codes
    void ShowQR();
    void HideQR();
    void ShowQRScanner();
    void CloseQRScanner();
    // A scanned text: a friend link closes the scanner and opens the add dialog with its code; anything
    // else is ignored and scanning goes on.
    void QRReceived(const std::string& text);

    // ---- the player's own code
    void GetNewFC();
    void ShowNewCode();
    void HideNewCode();
    void FCChanged(const std::string& fc);
    void ShareFC();
    void ShareApplink_IOS();
    void ShareApplink_Android();
    // The share template of the player's language with "{link}" replaced by `link`.
    static std::string ShareText(std::string_view link);
    // The friend code of a scanned text: the text with every copy of CustomSchemePrefix removed, or none
    // when the prefix is not in it (or nothing is left).
    static std::optional<std::string> CodeFromScannedText(std::string_view text);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Share(const std::string& text);
    engine::Routine DelayStart();
    engine::Routine RefreshRoutine();
    engine::Routine ScannerRoutine();
    const FriendInfo* Selected() const;
    void ShowMessage(std::string_view key, std::span<const std::string> params);

    void StartRanking();
    void ShowNotice(NoticePanel& panel, const std::vector<FriendInfo>& infos, bool isHighscore);
    engine::Routine CoverEffectRoutine();
    engine::Routine OpenCoverRoutine();

    engine::EventToken fcToken_ = 0;
    engine::EventToken displayToken_ = 0;
    bool subscribedToResult_ = false;
    engine::TextureId qrTexture_ = 0;
};

}  // namespace TarnCore::Friend
