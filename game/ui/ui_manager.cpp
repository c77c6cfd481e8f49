/*
 * Takes the player from the title through a run and back by a chain of routines and events.
 * StartGame pays a heart and leaves the timing to StartSequence. At the end of a run PrepareResult
 * must come before ResultEnd, because it sets the needShowInterstitial flag that ResultEnd
 * consumes. ResultEnd then either waits for the ad's close, which calls it a second time, or
 * starts LeaveSequence, which reloads the scene. Event subscriptions are kept as tokens, 0 meaning
 * none, and are given back in OnDestroy.
 */
#include "game/ui/ui_manager.h"

#include <array>

#include <charconv>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "engine/render/quality_settings.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager_core.h"
#include "game/audio/audio_manager.h"
#include "game/common/build_index.h"
#include "game/localisation/localization_manager_core.h"
#include "game/online/game_settings.h"
#include "game/online/tarn_setting.h"
#include "game/progression/life_manager.h"
#include "game/run/game_flow_manager.h"
#include "game/run/game_stat.h"
#include "game/ui/result_ui.h"

namespace {

void Leave(engine::Animator* animator) {
    if (animator) animator->SetInteger("action", 1);
}

}  // namespace

void UIManager::Start() {
    ShowSwitchMarks();
    WriteTestLabels();
    if (udidLabel) {
        if (const auto* app = world().FindService<engine::Application>()) udidLabel->text = app->deviceId();
    }
    StartRoutine(StartGuard());
    // The callback captures this, so the token is kept for OnDestroy to unsubscribe before the
    // object goes.
    addEffect_ = TarnCore::LifeConsume::LifeManager::Instance().OnAddEffectWithDuration.Subscribe(
        [this](engine::GameObject* effect, float duration) { AddEffectWithDuration(effect, duration); });
}

void UIManager::OnDestroy() {
    // Peek comes first so that tearing down does not go through Instance() when there is no life
    // manager left.
    if (addEffect_ && TarnCore::LifeConsume::LifeManager::Peek())
        TarnCore::LifeConsume::LifeManager::Instance().OnAddEffectWithDuration.Unsubscribe(addEffect_);
    addEffect_ = 0;
    DropInterstitialHandler();  // a reloaded scene must not hear the close meant for this screen
}

engine::Routine UIManager::StartGuard() {
    co_await engine::Wait(kStartGuard);
    delayStart = false;
}

void UIManager::StartGame() {
    // delayStart drops taps in the scene's first half second; starting drops a second tap, so that
    // one run costs one heart.
    if (starting || delayStart) return;
    TarnCore::LifeConsume::LifeManager& hearts = TarnCore::LifeConsume::LifeManager::Instance();
    // Without a heart the method returns before starting is set, so the button works again once
    // hearts are back.
    if (!hearts.DeduceLife()) {
        hearts.ShowLifeUI();
        return;
    }
    starting = true;
    StartRoutine(StartSequence());
}

// Counted from the tap, the run begins after 1 s, the ready picture shows at about 1.25 s and the
// go picture at about 2.25 s.
engine::Routine UIManager::StartSequence() {
    co_await engine::Wait(kStartWait);
    // The run begins after the frame's logic, as a scripted or replayed start begins it, so a recording
    // of this run replays frame for frame.
    co_await engine::EndOfFrame();
    // A scripted start may have begun the run meanwhile: a run starts once.
    if (GameFlowManager::Peek() && !GameFlowManager::Instance().hasRunRecording()) GameFlowManager::Instance().StartGame();
    engine::SetActive(titleUI, false);
    engine::SetActive(mainUI, true);
    co_await engine::Wait(kReadyWait);
    engine::SetActive(readyImage, true);
    co_await engine::Wait(kGoWait);
    engine::SetActive(goImage, true);
}

void UIManager::AddEffectWithDuration(engine::GameObject* effect, float duration) {
    StartRoutine(AddEffectRoutine(effect, duration));
}

engine::Routine UIManager::AddEffectRoutine(engine::GameObject* effect, float duration) {
    SetActive(effect, true);
    co_await engine::Wait(3.0);
    if (!lifeLabel) co_return;
    int from = 0;  // a label that shows no number counts from 0
    const std::string& shown = lifeLabel->text;
    // Parsing stops at the first character that is not a digit, so "3/5" gives 3; text with no
    // leading number leaves from at 0.
    std::from_chars(shown.data(), shown.data() + shown.size(), from);
    SetActive(lifeAddEffect, true);
    // Read after the 3 s wait, so the count ends on the hearts held now, not those held when the
    // refill was reported.
    const int to = TarnCore::LifeConsume::LifeManager::Instance().life;
    engine::Text* label = lifeLabel;
    engine::GameObject* added = lifeAddEffect;
    engine::TweenInt(label->gameObject().handle(), from, to, duration,
                     [label](std::int64_t value) { label->text = std::to_string(value); })
        .OnComplete([added] { SetActive(added, false); });
}

void UIManager::CheatLife() { TarnCore::LifeConsume::LifeManager::Instance().AddLife(3); }

void UIManager::EndGame() {
    Leave(leftButton);
    Leave(rightButton);
}

int UIManager::PlayCount() { return engine::PlayerPrefs().GetInt(kPlayCountKey, 0); }

// Must run once per finished run, since each call adds a play and saves it.
void UIManager::PrepareResult() {
    engine::Prefs& prefs = engine::PlayerPrefs();
    const int count = prefs.GetInt(kPlayCountKey, 0) + 1;
    prefs.SetInt(kPlayCountKey, count);
    prefs.Save();
    // A round below 1 would divide by zero: such a setting turns the interstitials off.
    const int round = TarnCore::Common::TarnSetting::Instance().Get(kInterstitialRoundSetting, kDefaultInterstitialRound);
    // With the default round of 5, plays 5, 10, 15 and so on are due an ad; a round of 1 makes
    // every play due.
    if (round >= 1 && count % round == 0) {
        needShowInterstitial = true;
        // Loading begins here so that the ad has the time spent on the result screen to arrive.
        TarnCore::Advertisement::AdsManagerCore::Instance().PreloadAll();
    }
}

void UIManager::ShowResult(const GameStat& stat) {
    engine::SetActive(mainUI, false);
    ResultUI::Instance().ShowResult(stat);
}

void UIManager::ResultEnd() {
    using TarnCore::Advertisement::AdsManagerCore;
    if (needShowInterstitial) {
        // Cleared before the ad is asked for, because its close calls ResultEnd again; a flag
        // still set would ask for another ad instead of leaving.
        needShowInterstitial = false;
        engine::SetActive(resultNextButton, false);
        // Subscribed before ShowInterstitial, so a close reported during that call is heard too.
        interstitialResult_ = AdsManagerCore::InterstitialResult.Subscribe([this] { CheckInterstitialResult(); });
        // Shown: the way on waits for its close. Not shown: the handler goes at once, not on a later close
        // that another screen asked for.
        if (AdsManagerCore::Instance().ShowInterstitial()) return;
        DropInterstitialHandler();
    }
    StartRoutine(LeaveSequence());
}

// Handles a single close: the handler goes first, and with the flag already cleared ResultEnd
// moves on to LeaveSequence.
void UIManager::CheckInterstitialResult() {
    DropInterstitialHandler();
    ResultEnd();
}

// Zeroing the token makes a repeated call do nothing, so ResultEnd, the close handler and
// OnDestroy can each call it without checking.
void UIManager::DropInterstitialHandler() {
    if (interstitialResult_) TarnCore::Advertisement::AdsManagerCore::InterstitialResult.Unsubscribe(interstitialResult_);
    interstitialResult_ = 0;
}

void UIManager::TryHideBanner() { TarnCore::Advertisement::AdsManagerCore::Instance().HideBanner(); }

// The reload comes 0.25 + 0.125 = 0.375 s after the result is left; when an ad was asked for, the
// button is hidden already.
engine::Routine UIManager::LeaveSequence() {
    co_await engine::Wait(kLeaveWait);
    engine::SetActive(resultNextButton, false);
    co_await engine::Wait(kRestartWait);
    Restart();
}

void UIManager::Restart() {
    // Restored before the load so that a paused or slowed run does not pass its time scale on to
    // the next one.
    world().time().timeScale = 1;
    world().LoadScene(scenes::kGame);
}

void UIManager::BGMOnOff() {
    AudioManager::SetBGM(!AudioManager::isBGM());
    ShowSwitchMarks();
}

void UIManager::SEOnOff() {
    AudioManager::SetSE(!AudioManager::isSE());
    ShowSwitchMarks();
}

// The marks mean "off", so each takes the inverse of its switch. The state is read back from
// AudioManager, and the pause screen's pair is set along with the other to keep both in step.
void UIManager::ShowSwitchMarks() {
    const bool music = AudioManager::isBGM();
    const bool sound = AudioManager::isSE();
    engine::SetActive(BGMOffImage, !music);
    engine::SetActive(BGMOffImage_Pause, !music);
    engine::SetActive(SEOffImage, !sound);
    engine::SetActive(SEOffImage_Pause, !sound);
}

void UIManager::SwitchAA() {
    // Steps through 0, 2, 4, 8 samples and wraps: from index 3, (3 + 1) % 4 is 0 again.
    aaidx = (aaidx + 1) % static_cast<int>(aa.size());
    if (auto* quality = world().FindService<engine::QualitySettings>()) quality->SetAntiAliasing(aa[static_cast<std::size_t>(aaidx)]);
    WriteTestLabels();
}

void UIManager::SwitchFPS() {
    fpsidx = (fpsidx + 1) % static_cast<int>(fps.size());
    // The interval is the index plus one, so fps must stay in divider order: index 0 gives 60 / 1
    // = 60, index 1 gives 60 / 2 = 30 and index 2 gives 60 / 3 = 20.
    world().time().renderFrameInterval = fpsidx + 1;
    WriteTestLabels();
}

// Start calls this as well, because the static indices outlive a reload while the labels are built
// anew. Each array holds an argument's name followed by its value.
void UIManager::WriteTestLabels() {
    auto& texts = TarnCore::Common::LocalizationManagerCore::Instance();
    if (aaLabel) {
        const std::array<std::string, 2> count{"count", std::to_string(aa[static_cast<std::size_t>(aaidx)])};
        texts.UpdateString(aaLabel, kAntiAliasKey, count);
    }
    if (fpsLabel) {
        const std::array<std::string, 2> rate{"rate", std::to_string(fps[static_cast<std::size_t>(fpsidx)])};
        texts.UpdateString(fpsLabel, kTargetRateKey, rate);
    }
}

void UIManager::GoWebsite() {
    const std::string fallback = GameSettings::Instance().GetText("website");
    const std::string address = TarnCore::Common::TarnSetting::Instance().Get("website", fallback);
    if (auto* app = world().FindService<engine::Application>()) app->OpenURL(address);
}
