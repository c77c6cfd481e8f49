// The game scene's screens around a run: the title with its start button, the ready-go sequence that starts
// the run, the in-run screen and its touch-area hints, the result screen and the way back to a new run, the
// music and sound switches, the graphics test switches (anti-aliasing, frame-rate divider), the device id
// label and the link to the maker's web page. One per game scene; the controls of the scene call it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "game/common/tarn_singleton_behaviour.h"

namespace engine {
class Animator;
class GameObject;
class Text;
}  // namespace engine

class GameStat;

class UIManager : public TarnSingletonBehaviour<UIManager> {
public:
    static constexpr std::string_view kAntiAliasKey = "Anti-Alias";  // {count}: the sample count
    static constexpr std::string_view kTargetRateKey = "Target FPS";  // {rate}: frames a second
    static constexpr const char* kPlayCountKey = "UIManager.PlayCount";
    static constexpr const char* kInterstitialRoundSetting = "Interstitial_Show_Round";
    static constexpr int kDefaultInterstitialRound = 5;
    static constexpr float kStartGuard = 0.5f;      // the start button is inert this long after the scene starts
    static constexpr float kStartWait = 1.0f;       // start tap -> run
    static constexpr float kReadyWait = 0.25f;      // run -> ready picture
    static constexpr float kGoWait = 1.0f;          // ready -> go picture
    static constexpr float kLeaveWait = 0.25f;      // result left -> next button hidden
    static constexpr float kRestartWait = 0.125f;   // next button hidden -> scene reload
    static constexpr std::array<int, 4> aa{0, 2, 4, 8};   // anti-aliasing sample counts
    static constexpr std::array<int, 3> fps{60, 30, 20};  // frame rates shown at a target of 60

    // Positions in `aa` and `fps`: shared by the application (kept across scene reloads), not stored.
    static inline int aaidx = 0;
    static inline int fpsidx = 0;

    // ---- scene references
    engine::GameObject* titleUI = nullptr;
    engine::GameObject* mainUI = nullptr;
    engine::GameObject* BGMOffImage = nullptr;
    engine::GameObject* SEOffImage = nullptr;
    engine::GameObject* BGMOffImage_Pause = nullptr;
    engine::GameObject* SEOffImage_Pause = nullptr;
    engine::GameObject* readyImage = nullptr;
    engine::GameObject* goImage = nullptr;
    engine::Animator* leftButton = nullptr;   // touch-area hints; "action" 1 plays their leave animation
    engine::Animator* rightButton = nullptr;
    engine::GameObject* resultNextButton = nullptr;
    engine::Text* udidLabel = nullptr;
    engine::Text* lifeLabel = nullptr;             // the heart counter the refill animation counts up
    engine::GameObject* lifeAddEffect = nullptr;   // shown while it counts
    engine::Text* aaLabel = nullptr;
    engine::Text* fpsLabel = nullptr;

    // ---- state
    bool delayStart = true;  // the first 0.5 s of the scene
    bool starting = false;   // the start sequence has begun
    bool needShowInterstitial = false;

    // The start button: the ready-go sequence, then the run (ignored during the guard or a sequence).
    void StartGame();
    // The run stopped: the touch-area hints leave.
    void EndGame();
    // First step of the end of a run: counts the play and decides on an interstitial.
    void PrepareResult();
    // Opens the result screen with the run's statistics.
    void ShowResult(const GameStat& stat);
    // Leaves the result screen for a new run, after the interstitial when one is due.
    void ResultEnd();
    // The interstitial asked for by ResultEnd closed: the way on goes on.
    void CheckInterstitialResult();
    // A control: hides the banner.
    void TryHideBanner();
    // Reloads the game scene at normal time scale.
    void Restart();
    void BGMOnOff();
    void SEOnOff();
    void SwitchAA();
    void SwitchFPS();
    // Opens the address of the remote setting "website" (default: the game's web page setting).
    void GoWebsite();

    // A heart refill: shows `effect`, then counts the heart counter up to the hearts over `duration`.
    void AddEffectWithDuration(engine::GameObject* effect, float duration);
    // Developer control: three more hearts.
    void CheatLife();

    // Runs ended on this device ("UIManager.PlayCount").
    static int PlayCount();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine StartGuard();
    engine::Routine StartSequence();
    engine::Routine LeaveSequence();
    engine::Routine AddEffectRoutine(engine::GameObject* effect, float duration);
    void ShowSwitchMarks();
    void WriteTestLabels();
    void DropInterstitialHandler();

    engine::EventToken addEffect_ = 0;
    engine::EventToken interstitialResult_ = 0;
};
