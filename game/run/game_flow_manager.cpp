/*
 * Carries a run from the title to the result screen. Start prepares the level table, statistics
 * and labels, StartGame clears what the title run scored and begins the recording, and Update
 * drives the level timer and the bonus countdown. Eaten pickups come in through the eat handlers,
 * which feed score, statistics, sounds and the effect ring, and enough snow starts bonus time.
 * PrepareResult closes the recording and starts ResultSequence, which stores progress, sends it
 * and polls result_ until the upload's callback has filled it.
 */
#include "game/run/game_flow_manager.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager_core.h"
#include "game/ads/promote_manager.h"
#include "game/ads/roll_message_manager.h"
#include "game/audio/audio_manager.h"
#include "game/common/bonus_time_receiver.h"
#include "game/friends/friend_manager.h"
#include "game/friends/friend_ui.h"
#include "game/leaderboard/daily_manager.h"
#include "game/leaderboard/leaderboard_manager.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/online/account_manager.h"
#include "game/online/leaderboard_encrypt_tool.h"
#include "game/progression/flag_manager.h"
#include "game/progression/life_manager.h"
#include "game/progression/reward_manager.h"
#include "game/progression/save_manager.h"
#include "game/run/detect_big_fish.h"
#include "game/run/detect_fish.h"
#include "game/run/detect_snow.h"
#include "game/run/content_version.h"
#include "game/run/eaten_effect.h"
#include "game/run/runner_manager.h"
#include "game/stage/stage_manager.h"
#include "game/stage/stage_theme.h"
#include "game/ui/ui_manager.h"

using TarnCore::Leaderboard::DailyManager;
using TarnCore::Leaderboard::LeaderboardManager;
using TarnCore::Leaderboard::LeaderboardUI;

namespace {

constexpr engine::Color kPausedTint{1, 1, 1, 0.5f};
// New effects wait here, away from the stage, until PlaceEffect moves them to an eaten pickup.
constexpr engine::Vector3 kParkedEffect{-1000, 0, 0};
constexpr double kEatSoundGuard = 0.15;  // seconds between two plays of a pickup sound

void SetAction(engine::Animator* animator, int value) {
    if (animator) animator->SetInteger("action", value);
}

// Empty when the world has no application service.
std::string DeviceId(const engine::World& world) {
    const auto* app = world.FindService<engine::Application>();
    return app ? app->deviceId() : std::string();
}

}  // namespace

void GameFlowManager::Start() {
    engine::World& w = world();
    // The lifetime statistics (kept by the save manager) are read once per launch; the account is then
    // created or refreshed (the flag list's version is the flag manager's stored one).
    if (isFirstInit) SaveManager::Instance().playerStat = GameStat::Load("Stat");
    else TarnCore::Advertisement::AdsManagerCore::Instance().HideBanner();
    TarnCore::Account::AccountManager::Instance().Restart(false, FlagManager::Instance().flagVersion);
    w.time().targetFrameRate = kTargetFrameRate;

    speed = startSpeed;
    // Without levels there is no entry for Update to time, so the manager goes inactive before
    // currentLevel_ is set.
    if (levels.empty()) {
        engine::Log::Error("the level table is empty: the game scene cannot run");
        isActive = false;
        return;
    }
    currentLevel_ = &levels[0];
    levelIndex = 0;

    // The start time and device id set here outlive the title run: ResetRunCounters carries them
    // into the player's statistics.
    stat = NewRunStat(static_cast<int>(w.clock().Now()), DeviceId(w));

    AudioManager::PlayBGM("TitleBGM");
    if (fpsLabel) fpsLabel->gameObject().SetActive(isShowFPS);
    // Reserved now so that AddBonus can collect its receivers during a run without allocating, as
    // long as they fit.
    bonusReceivers_.reserve(kBonusReceiverCapacity);

    // Until the ring is full each request makes a new effect, so this loop builds them ahead of
    // play. The effects come from the stage theme, which must therefore be set by now.
    for (int i = 0; i < kEffectRingSize; ++i)
        if (EatenEffect* effect = GetEffectFromPool(0)) effect->transform().SetPosition(kParkedEffect);
}

void GameFlowManager::Update() {
    // Comes before the isActive check, so the recorder still gets its frame after Stop.
    recorder_.Frame(world());
    if (!isActive) return;
    const engine::Time& t = world().time();

    if (fpsLabel && fpsLabel->gameObject().activeInHierarchy()) {
        // Logic steps are fixed (always 60 a second); the label shows the frames the display really showed
        // over the wall-clock time of the last 20 steps.
        if (fpsCount == 0) {
            // The starting point of a sample; both differences below are taken against it.
            fpsSampleFrames_ = t.displayedFrames;
            fpsSampleSeconds_ = t.displaySeconds;
        }
        ++fpsCount;
        fpsSec = static_cast<float>(t.displaySeconds - fpsSampleSeconds_);
        if (fpsCount >= kFpsSampleFrames) {
            const double frames = static_cast<double>(t.displayedFrames - fpsSampleFrames_);
            // If no display time has passed the old text stays and nothing is divided by zero.
            // Otherwise 19 frames over 0.38 seconds show as 50.00.
            if (fpsSec > 0) {
                std::snprintf(labelBuffer_.data(), labelBuffer_.size(), "FPS: %.2f", frames / fpsSec);
                fpsLabel->text = labelBuffer_.data();
            }
            fpsCount = 0;
            fpsSec = 0;
        }
    }

    currentLevelTime += t.deltaTime;
    // The last level is left out, so its duration is never looked at. LevelUp puts the timer back
    // to 0 and does not carry over what ran past the limit.
    if (levelIndex < static_cast<int>(levels.size()) - 1 && currentLevelTime >= currentLevel_->second) LevelUp();

    // The outer test makes the ending run once, on the step that crosses zero. The countdown may
    // stop slightly below zero, which is why other code tests for more than 0 and not for a
    // difference from 0.
    if (bonusDuration > 0) {
        bonusDuration -= t.deltaTime;
        if (bonusDuration <= 0) {
            EndBonusPanels();
            AudioManager::PlayBGM("MainBGM");
        }
    }
}

void GameFlowManager::StartGame() {
    ResetRunCounters();
    isPlaying = true;
    LockTouchBriefly();
    // Start reads the same flag to choose between loading the statistics and hiding the banner, so
    // it stays set until a run begins.
    if (isFirstInit) isFirstInit = false;
    else TarnCore::Advertisement::AdsManagerCore::Instance().HideBanner();
    RunnerManager& hero = RunnerManager::Instance();
    hero.StartGame();
    // The recording is tied to the content version, the theme and the character; without a stage
    // manager the theme number is 0.
    recorder_.Begin(world(), RunContentVersion::Of(world()), StageManager::Peek() ? StageManager::Instance().themeNumber() : 0,
                    hero.character());
    // Steps on from the entry the title run was using, and this also sets the run's speed. With a
    // single entry in the table the speed stays as it is.
    LevelUp();
    // The friends whose best scores the run may pass, lowest first.
    milestone.reset();
    if (TarnCore::Friend::FriendManager::Peek()) {
        TarnCore::Friend::FriendManager& friends = TarnCore::Friend::FriendManager::Instance();
        friends.PrepareMilestone();
        // Looked up for a score of 0; NextMilestone asks again with the score reached by then.
        milestone = friends.GetMilestone(0);
    }
    AudioManager::PlayBGM("MainBGM");
    AudioManager::PlaySE("Start");
    if (TarnCore::Promote::PromoteManager::Peek()) TarnCore::Promote::PromoteManager::Instance().isInTitle = false;
    if (TarnCore::Promote::RollMessageManager::Peek()) TarnCore::Promote::RollMessageManager::Instance().isInTitle = false;
}

// The title run eats pickups too: the player's run starts from nothing all the same.
void GameFlowManager::ResetRunCounters() {
    // RunUsesDeveloperSettings compares with this value at the end, so a change during the run
    // shows even if canDie is back on by then.
    canDieSwitchesAtStart_ = RunnerManager::canDieSwitches;
    speedChangedThisRun_ = false;
    score_ = 0;
    ShowScore();
    bonusCount = 0;
    bonusRate = 0;
    // The panels are ended by hand, because with the countdown at zero Update no longer enters its
    // bonus branch.
    if (bonusDuration > 0) {
        bonusDuration = 0;
        EndBonusPanels();
    }
    if (snowLabel) snowLabel->text = "00";
    if (bonusRateLabel) bonusRateLabel->text = "0";
    // The device id is copied into the by-value parameter before stat is overwritten, so stat's
    // own fields can be passed.
    stat = NewRunStat(stat.startTime, stat.udid);
}

GameStat GameFlowManager::NewRunStat(int startTime, std::string udid) {
    GameStat fresh;
    fresh.worldHighRank = GameStat::kNoRank;
    fresh.worldTotalRank = GameStat::kNoRank;
    fresh.startTime = startTime;
    fresh.udid = std::move(udid);
    fresh.playCount = 1;
    return fresh;
}

// The bonus panel leaves, the snow panel comes back with its count at "00".
void GameFlowManager::EndBonusPanels() {
    // The counterpart of AddBonus: the leaving panel gets action 1 on its animator, the returning
    // one is shown by activating its parent.
    SetAction(bonusUI, 1);
    if (snowUI && snowUI->gameObject().parent()) snowUI->gameObject().parent()->SetActive(true);
    if (snowLabel) snowLabel->text = "00";
}

// The callback uses this object, so its handle is passed along with the delayed call.
void GameFlowManager::LockTouchBriefly() {
    isDelayTouch = true;
    engine::DelayedCall(kTouchLock, [this] { isDelayTouch = false; }, gameObject().handle());
}

void GameFlowManager::LevelUp() {
    if (levelIndex + 1 >= static_cast<int>(levels.size())) return;  // the last level lasts for ever
    currentLevelTime = 0;
    ++levelIndex;
    currentLevel_ = &levels[static_cast<std::size_t>(levelIndex)];
    // Table speeds are multiples of startSpeed, with the developer offset on top: a startSpeed of
    // 5, a level speed of 1.2 and no offset give 6. The result replaces the current speed, so what
    // slowing obstacles took away lasts until the next level-up.
    speed = hardcodeSpeed + currentLevel_->speed * startSpeed;
    if (currentLevel_->isShowLevelUp) {
        AudioManager::PlaySE("SpeedUp");
        engine::SetActive(speedUpEffect, true);
        SwitchStageLight();
        engine::DelayedCall(kSpeedUpDisplay, [this] { engine::SetActive(speedUpEffect, false); }, gameObject().handle());
    }
}

void GameFlowManager::AddScore(int value) {
    // Widening to a signed 64-bit value first lets a negative amount subtract through unsigned
    // wrap-around: 100 with -30 gives 70.
    score_ += static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    ShowScore();
    // Equalling the friend's best is not enough; the score must exceed it.
    if (milestone && score_ > milestone->highscore) PassMilestone();
}

// The friend's marker goes up on the stage; the next friend is looked up a frame later.
void GameFlowManager::PassMilestone() {
    if (StageManager::Peek()) StageManager::Instance().ShowMilestone(*milestone);
    // Cleared at once, after its last use above, so that further points before the next lookup
    // cannot pass the same friend twice.
    milestone.reset();
    StartRoutine(NextMilestone());
}

engine::Routine GameFlowManager::NextMilestone() {
    co_await engine::NextFrame();
    // Reads the score after the wait, so points gained in the meantime count in the choice of the
    // next friend.
    if (TarnCore::Friend::FriendManager::Peek()) milestone = TarnCore::Friend::FriendManager::Instance().GetMilestone(score_);
}

void GameFlowManager::ShowScore() {
    if (!scoreLabel) return;
    // Padded to nine digits, so 1234 reads 000001234; a longer score is shown in full.
    std::snprintf(labelBuffer_.data(), labelBuffer_.size(), "%09llu", static_cast<unsigned long long>(score_));
    scoreLabel->text = labelBuffer_.data();
}

void GameFlowManager::AddBonus() {
    ++bonusCount;
    // Short of kSnowPerBonus a snow just moves the label; the one that reaches it falls through
    // and starts bonus time.
    if (bonusCount < kSnowPerBonus) {
        if (snowLabel) {
            std::snprintf(labelBuffer_.data(), labelBuffer_.size(), "%02d", bonusCount);
            snowLabel->text = labelBuffer_.data();
        }
        return;
    }
    bonusCount = 0;
    // Pickups taken from the pool later find this countdown running in Cleanup; those already out
    // are told by the BonusTime calls below.
    bonusDuration = kBonusLength;
    // The rate stays up after the bonus time ends and is cleared by ResetRunCounters, so the third
    // bonus time of a run pays three times the base value per item.
    bonusRate += 1;
    bonusReceivers_.clear();
    // The search starts at this object, so a receiver has to sit below it to be told.
    gameObject().GetComponentsInChildren(bonusReceivers_);
    for (BonusTimeReceiver* receiver : bonusReceivers_) receiver->BonusTime();
    if (bonusRateLabel) {
        std::snprintf(labelBuffer_.data(), labelBuffer_.size(), "%.0f", bonusRate);
        bonusRateLabel->text = labelBuffer_.data();
    }
    if (bonusUI && bonusUI->gameObject().parent()) bonusUI->gameObject().parent()->SetActive(true);
    SetAction(snowUI, 1);
    AudioManager::PlayBGM("BonusBGM");
    AudioManager::PlaySE("BonusStart");
}

// Works before Start has chosen a level by falling back to the first entry; with an empty table it
// answers 1.
int GameFlowManager::GetPatternSetIndex() {
    if (!currentLevel_) {
        if (levels.empty()) return 1;
        currentLevel_ = &levels[0];
    }
    // The draw uses the world's own generator, so an extra call here changes what later draws from
    // it return.
    return currentLevel_->RandomSetIndex(world().random());
}

// Null when no hero is assigned, so callers must check.
const engine::Transform* GameFlowManager::HeroBody() const { return runner ? runner->runnerRoot : nullptr; }

// Hands the run and the hero to the piece's detectors. The runner must be assigned by then, as
// they keep the pointer they get here; a detector left out logs an error on contact.
void GameFlowManager::AttachPiece(engine::GameObject& piece) {
    // Pieces are made while the rings fill, before the run starts; nothing here runs once the stage is built.
    for (Detect* detect : piece.GetComponentsInChildren<Detect>(true)) detect->JoinRun(*this, runner);
}

// While the ring is filling, the index is ignored and a new effect is returned, or null if it
// could not be made. Once full, the ring hands its effects out again in turn, each switched to the
// wanted look.
EatenEffect* GameFlowManager::GetEffectFromPool(int index) {
    if (!effectPool.full()) return effectPool.Add(CreateEatEffect());
    EatenEffect& effect = effectPool.Next();
    effect.Choose(index);
    return &effect;
}

void GameFlowManager::PlaceEffect(int index, const engine::GameObject& at) {
    if (EatenEffect* effect = GetEffectFromPool(index)) effect->transform().SetPosition(at.transform().position());
}

// With isActive off, Update returns early, so the level timer and the bonus countdown stand still
// from here on.
void GameFlowManager::Stop() {
    speed = 0;
    isActive = false;
    if (UIManager::Peek()) UIManager::Instance().EndGame();
}

void GameFlowManager::PauseGame() {
    pendingResume_.Kill();  // a resume still counting down must not undo this pause
    world().time().timeScale = 0;
    // Locked without a timer: the release comes from LockTouchBriefly once a resume has gone
    // through.
    isDelayTouch = true;
    engine::SetActive(pauseUI, true);
    AudioManager::StopBGM();
    if (pauseImage) pauseImage->color = kPausedTint;
}

void GameFlowManager::OnApplicationFocus(bool focused) {
    // Outside a run the loss of focus is ignored. Gaining focus does nothing here, so a paused run
    // stays paused until it is resumed.
    if (!focused && isPlaying) {
        recorder_.FocusLost(world());  // a replay pauses here too
        PauseGame();
    }
}

void GameFlowManager::ResumeGame() {
    SetAction(pauseAnime, 1);
    // A repeated resume replaces the one still waiting, so the delay starts again and its steps
    // run once.
    pendingResume_.Kill();
    pendingResume_ = engine::DelayedCall(
        kResumeDelay,
        [this] {
            world().time().timeScale = 1;
            engine::SetActive(pauseUI, false);
            AudioManager::ResumeBGM();
            LockTouchBriefly();
            // The delay is unscaled because the pause holds the time scale at 0, and a scaled
            // delay would never run out.
            if (pauseImage) pauseImage->color = engine::Color::White();
        },
        gameObject().handle())
        .SetUnscaled();
}

// Restores time and music at once, without the delay; the pause panel and the touch lock are not
// changed here.
void GameFlowManager::ForceResume() {
    world().time().timeScale = 1;
    AudioManager::ResumeBGM();
}

void GameFlowManager::ToggleFPSDisplay() {
    isShowFPS = !isShowFPS;
    if (fpsLabel) fpsLabel->gameObject().SetActive(isShowFPS);
}

bool GameFlowManager::RunUsesDeveloperSettings() const {
    // The tests cover for each other. SpeedUp followed by SpeedDown can bring hardcodeSpeed back
    // to 0, but speedChangedThisRun_ stays set; an offset made before the run leaves that flag
    // clear, but hardcodeSpeed shows it.
    return !RunnerManager::canDie || RunnerManager::canDieSwitches != canDieSwitchesAtStart_ || hardcodeSpeed != 0 ||
           speedChangedThisRun_;
}

void GameFlowManager::SpeedUp() {
    speedChangedThisRun_ = true;
    // The same step goes to both values: speed takes effect now, while hardcodeSpeed keeps the
    // change alive when LevelUp next computes the speed afresh.
    speed += kSpeedStepRate * startSpeed;
    hardcodeSpeed += kSpeedStepRate * startSpeed;
}

void GameFlowManager::SpeedDown() {
    speedChangedThisRun_ = true;
    speed -= kSpeedStepRate * startSpeed;
    hardcodeSpeed -= kSpeedStepRate * startSpeed;
}

// ---- eat handlers

void GameFlowManager::EatFish(Detect_Fish& fish) {
    ++stat.fishCount;
    AddScore(static_cast<int>(kFishScore));
    AudioManager::PlaySE("Fish", kEatSoundGuard);
    // The fish's look index doubles as its effect number.
    PlaceEffect(fish.lookIndex(), fish.gameObject());
}

void GameFlowManager::EatBigFish(Detect_BigFish& fish) {
    ++stat.bigFishCount;
    AddScore(static_cast<int>(kBigFishScore));
    AudioManager::PlaySE("BigFish");
    PlaceEffect(EatenEffect::kBigFish, fish.gameObject());
    for (engine::GameObject* effect : bigFishEffect) {
        // Starts the first effect that is not already showing; when all are active, this fish adds
        // none.
        if (effect && !effect->activeSelf()) {
            effect->SetActive(true);
            break;
        }
    }
}

void GameFlowManager::EatSnow(Detect_Snow& snow) {
    ++stat.snowCount;
    AddScore(static_cast<int>(kSnowScore));
    // May start bonus time, but this snow has already been counted and scored as snow.
    AddBonus();
    AudioManager::PlaySE("Bonus");
    PlaceEffect(EatenEffect::kSnow, snow.gameObject());
}

void GameFlowManager::EatBonus(Detect& food) {
    // This counter grows by the rate and the next by one: two items eaten at rate 3 add 6 here and
    // 2 there.
    stat.oneBonusCount += static_cast<int>(bonusRate);
    ++stat.allBonusCount;
    AddScore(static_cast<int>(bonusRate * kBonusItemScore));
    AudioManager::PlaySE("Icecream", kEatSoundGuard);
    PlaceEffect(EatenEffect::kBonus, food.gameObject());
}

// ---- the end of a run

void GameFlowManager::PrepareResult() {
    // From here a loss of focus no longer pauses the game or reaches the recorder.
    isPlaying = false;
    // The recording is closed before the sequence starts, since that asks for its text when it
    // stores the best.
    recorder_.End(world(), RunEndWord(), score_, stat.fishCount);
    StartRoutine(ResultSequence());
}

void GameFlowManager::ResultCompleted(bool success, std::string friendData, std::string highscoreData,
                                      std::string totalscoreData, std::uint64_t updatedTotal) {
    // On failure the texts stay empty and updatedTotal keeps the account's own total that
    // ResultSequence put there.
    result_.uploaded = success;
    if (success) {
        result_.updatedTotal = updatedTotal;
        result_.friendData = std::move(friendData);
        result_.highscoreData = std::move(highscoreData);
        result_.totalscoreData = std::move(totalscoreData);
    }
    // Set on failure as well, because the wait loop in ResultSequence has no other way out.
    result_.completed = true;
}

// Storing and sending happen before the first wait, the result screen after the reply. The order
// of the steps matters: several of them read values that later ones replace.
engine::Routine GameFlowManager::ResultSequence() {
    engine::World& w = world();
    // Out of hearts: the heart-out panel will want a video or an interstitial.
    if (TarnCore::LifeConsume::LifeManager::Instance().life == 0) TarnCore::Advertisement::AdsManagerCore::Instance().PreloadAll();
    if (UIManager::Peek()) UIManager::Instance().PrepareResult();
    LeaderboardManager& boards = LeaderboardManager::Instance();
    old_score = boards.MyHighscore();  // before anything of this run reaches the boards
    stat.score = score_;
    stat.dist = RunnerManager::Instance().GetPosForStat();
    stat.endTime = static_cast<int>(w.clock().Now());

    // Stored progress: the lifetime record, the pending best with its signed run text, the account total.
    SaveManager& save = SaveManager::Instance();
    // Developer runs enter the lifetime record too; the flag below holds back the best score, the
    // account total and the daily rank.
    save.playerStat.Add(stat);
    TarnCore::Account::AccountManager& account = TarnCore::Account::AccountManager::Instance();
    const bool counts = !RunUsesDeveloperSettings();
    if (!counts) engine::Log::Warning("a run played with developer settings is kept off the best score and the boards");
    // The best keeps its run's recording, which the server replays before it counts the best.
    if (counts) save.SaveHighscore(score_, stat.data(), recorder_.replayable() ? runRecording().ToText() : std::string());
    // A best made before the account existed is signed again for it.
    save.ClaimHighscore(account.accountID);
    if (counts) account.AddScore(score_, false, stat.dist);
    const engine::Prefs& prefs = engine::PlayerPrefs();
    // Built after AddScore, so that the text can take this run into account.
    const std::string totalText = account.PendingTotalText(prefs.GetInt(StageManager::kThemeKey, 0),
                                                           prefs.GetInt(RunnerManager::kCharacterKey, 1000));

    // The upload; what the server counted of the pending best and total is confirmed, the rest waits for
    // the next run.
    result_ = ResultRecord{};
    // A failed upload leaves this local total in place for the reach check further down. The
    // record is reset before the request goes out, so that the reset cannot wipe a reply.
    result_.updatedTotal = account.totalScore;
    boards.ResultHandle(save.savedHighscore, save.savedHighscoreData, save.savedHighscoreLog, account.cacheTotalScore, totalText,
                        save.UploadData(stat),
                        [this](bool success, std::string friendData, std::string highscoreData,
                               std::string totalscoreData, std::uint64_t updatedTotal) {
                            if (success) {
                                const LeaderboardManager& counted = LeaderboardManager::Instance();
                                // The best and the total are settled separately, as one may count
                                // without the other. A best neither counted nor dropped stays
                                // pending.
                                if (counted.lastBestCounted) SaveManager::Instance().HighscoreSent();
                                else if (counted.lastBestDropped) SaveManager::Instance().DropPendingHighscore();
                                if (counted.lastTotalCounted) TarnCore::Account::AccountManager::Instance().TotalSent();
                            }
                            // Runs after the confirmations above, so the stored progress is
                            // settled before the waiting sequence goes on.
                            ResultCompleted(success, std::move(friendData), std::move(highscoreData),
                                            std::move(totalscoreData), updatedTotal);
                        });
    // A daily run goes for its daily rank too, with its recording; the result's daily line follows the reply.
    if (counts && hasRunRecording() && DailyManager::Peek()) DailyManager::Instance().RunEnded(score_, runRecording().ToText());

    co_await engine::Wait(kResultFirstWait);
    // If the reply came during the first wait, the loop is skipped and the panel goes off again in
    // the same step.
    engine::SetActive(uploadUI, true);
    float waited = kResultFirstWait;
    while (!result_.completed) {
        // The bar shows elapsed time and not real progress: 2.5 seconds fill a quarter and ten
        // fill it. The loop itself goes on until the reply is in.
        if (uploadBar) uploadBar->fillAmount = waited / 10;
        waited += kResultPoll;
        co_await engine::Wait(kResultPoll);
    }
    engine::SetActive(uploadUI, false);

    // The result screen, with the rank checks done on the boards as they stood before this run, then the
    // server's new boards, which the screens show once their effects have played.
    if (LeaderboardUI::Peek()) LeaderboardUI::Instance().KeepTotalscoreForEffect();
    TarnCore::Advertisement::AdsManagerCore::Instance().ShowBanner(true);
    if (RewardManager::Peek()) RewardManager::Instance().ShowResult();
    boards.CheckTotalscoreReach(result_.updatedTotal);
    boards.CheckHighscoreReach(score_);
    if (UIManager::Peek()) UIManager::Instance().ShowResult(stat);
    // Both texts are empty after a failed upload.
    boards.HandleHighscoreData(result_.highscoreData);
    boards.HandleTotalscoreData(result_.totalscoreData);
    // Who passed whom, against the boards the server just sent; without friend data the ranking is redrawn.
    if (result_.friendData.empty()) {
        if (TarnCore::Friend::FriendUI::Peek()) TarnCore::Friend::FriendUI::Instance().UpdateRankDisplay();
    } else {
        TarnCore::Friend::FriendManager::Instance().FriendFromResult(result_.friendData);
    }
    // Read after the boards have taken in the server's data, so these are the new ranks.
    save.UpdateWorldRank(boards.MyHighRank(), boards.MyTotalRank());
    result_.shown = true;
    // Saved after the rank update, so that a change it makes to the record is written too.
    save.playerStat.Save("Stat");
}

std::string GameFlowManager::RunEndWord() const {
    // Prefers the assigned hero and falls back to the shared instance. With neither, or with a
    // hero who is not dying or falling, the word is "time".
    const RunnerManager* hero = runner ? runner : (RunnerManager::Peek() ? &RunnerManager::Instance() : nullptr);
    if (hero && hero->runState == RunnerState::Die) return "obstacle";
    if (hero && hero->runState == RunnerState::Fall) return "hole";
    return "time";
}

// Uses the score and fish count at the moment of the call, so the final figures need a finished
// run.
RunRecording GameFlowManager::runRecording() const {
    return recorder_.Recording(world(), score_, stat.fishCount);
}

void GameFlowManager::SwitchStageLight() {
    if (StageManager::Peek()) StageManager::Instance().SwitchLight();
}

EatenEffect* GameFlowManager::CreateEatEffect() {
    const StageTheme* theme = StageManager::Peek() ? StageManager::Instance().theme : nullptr;
    if (!theme || !theme->eatEffect) {
        if (!effectTemplateMissing_) engine::Log::Error("the stage theme has no pickup effect template");
        // Remembered so that the error is logged once and not again for each further effect
        // requested.
        effectTemplateMissing_ = true;
        return nullptr;
    }
    EatenEffect* effect = StageTheme::Make(theme->eatEffect).GetComponent<EatenEffect>();
    if (!effect) engine::Log::Error("the pickup effect template carries no EatenEffect");
    return effect;
}
