/*
 * Plays the result screen's moving effects: stars flying to a score while it counts up, the place
 * label rolling to its new value, the animator clip after a rank move, and the reward stars. The
 * public handlers only start routines, so they return at once and the work is spread over later
 * frames. The fly and after routines end by calling LeaderboardUI's ShowNext, which moves the
 * result sequence on; the reward routine does not. Stars are scene objects that are reused, so
 * position and alpha are set again before JumpTo launches one. Counting and rank rolling run
 * beside the star loop and are not awaited by it.
 */
#include "game/leaderboard/result_effect_handler.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"
#include "game/common/number_format.h"
#include "game/friends/friend_ui.h"
#include "game/leaderboard/int_extensions.h"
#include "game/leaderboard/leaderboard_manager.h"
#include "game/leaderboard/leaderboard_ui.h"

namespace {

using TarnCore::Leaderboard::LeaderboardManager;
using TarnCore::Leaderboard::LeaderboardUI;

// Seconds added per point gained; the extra time reaches its cap of 2 seconds at a gain of
// 5,000,000 points.
constexpr double kDurationPerPoint = 0.0000004;
constexpr double kMaxExtraDuration = 2;
constexpr float kFadeOnLanding = 0.3f;

// Star k leaves k steps after the first, and stars keep leaving until half a second past the
// duration. Star 0 is due for any duration that is not negative.
bool StarDue(float duration, int k) { return duration + 0.5f > ResultEffectHandler::kStarStep * static_cast<float>(k); }

void SetEmission(engine::GameObject* object, bool on) {
    if (!object) return;
    for (engine::ParticleSystem* particles : object->GetComponentsInChildren<engine::ParticleSystem>(true))
        particles->emissionEnabled = on;
}

void SetAction(engine::Animator* animator, int value) {
    if (animator) animator->SetInteger("action", value);
}

// The target is in screen coordinates, which JumpTo converts; without an area it is the screen
// origin.
engine::Vector2 RandomPointIn(engine::RectTransform* area, engine::Random& random) {
    if (!area) return {};
    const engine::Rect r = area->screenRect();
    return {random.Range(r.x, r.xMax()), random.Range(r.y, r.yMax())};
}

engine::Vector2 PivotOf(engine::RectTransform* element) {
    return element ? element->frame().origin : engine::Vector2{};
}

// The place a rank label shows ("57th" -> 57); none when it shows no number.
std::optional<int> PlaceOfLabel(const engine::Text* label) {
    // The suffix is taken to be the last two characters, so a text of two or fewer holds no
    // number.
    if (!label || label->text.size() <= 2) return std::nullopt;
    const std::string_view digits(label->text.data(), label->text.size() - 2);
    int place = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), place);
    // The whole remainder must be digits: "1,024th" stops at the comma and gives none, rather than
    // place 1.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return place;
}

}  // namespace

// Keeps the layout positions of the high board's reward stars before a flight moves them.
// RewardRoutine launches the stars of both boards from these.
void ResultEffectHandler::Start() {
    for (std::size_t i = 0; i < starPos.size() && i < highRewardStar.size(); ++i)
        if (highRewardStar[i]) starPos[i] = highRewardStar[i]->transform().localPosition();
}

// One second plus the capped extra: a gain of 1,000,000 points takes 1.4 seconds, and the result
// stays between 1 and 3. An equal or lower new score counts as no gain, which also keeps the
// unsigned subtraction from wrapping.
float ResultEffectHandler::FlyDuration(std::uint64_t oldScore, std::uint64_t score) {
    const double difference = score > oldScore ? static_cast<double>(score - oldScore) : 0.0;
    return static_cast<float>(1 + std::min(kMaxExtraDuration, std::max(0.0, difference * kDurationPerPoint)));
}

// Uses the same test as the launch loop in FlyRoutine, so both agree on the number of stars. It
// ends only because kStarStep is positive.
int ResultEffectHandler::FlyStarCount(float duration) {
    int k = 0;
    while (StarDue(duration, k)) ++k;
    return k;
}

void ResultEffectHandler::PlaySound(engine::AudioSource* source) {
    if (source && AudioManager::isSE()) source->Play();
}

// ---- the fly effect

void ResultEffectHandler::HandleHighFly(const std::vector<engine::Text*>& scoreLabel, int, int,
                                        std::uint64_t old_score, std::uint64_t score) {
    StartRoutine(FlyRoutine(true, scoreLabel, old_score, score));
}

void ResultEffectHandler::HandleTotalFly(const std::vector<engine::Text*>& scoreLabel, int, int,
                                         std::uint64_t old_score, std::uint64_t score) {
    StartRoutine(FlyRoutine(false, scoreLabel, old_score, score));
}

// The labels are taken by value because the routine goes on across its waits after the caller has
// returned.
engine::Routine ResultEffectHandler::FlyRoutine(bool isHigh, std::vector<engine::Text*> labels, std::uint64_t oldScore,
                                                std::uint64_t score) {
    co_await engine::NextFrame();
    engine::Log::Info("fly " + std::to_string(oldScore) + ", " + std::to_string(score));
    if (oldScore > score) oldScore = 0;  // a stale label: count from nothing
    // The friend ranking's own row counts along when it shows the same board.
    if (TarnCore::Friend::FriendUI::Peek()) {
        const TarnCore::Friend::FriendUI& friends = TarnCore::Friend::FriendUI::Instance();
        if (friends.isRankHighscore == isHigh) labels.push_back(friends.fakeScoreLabel);
    }
    // The count-up writes through each label without a check, so null entries, including a missing
    // friend label, must go first.
    std::erase(labels, nullptr);

    const float duration = FlyDuration(oldScore, score);
    engine::GameObject* countEffect = isHigh ? highCountEffect : totalCountEffect;
    engine::Animator* countAnime = isHigh ? highCountAnime : totalCountAnime;

    PlaySound(particleSE);
    // Cannot wrap, since an old score above the new one was set to zero above.
    const std::uint64_t span = score - oldScore;
    engine::TweenFloat(
        gameObject().handle(), 0, 1, duration,
        [labels, oldScore, span, score](float t) {
            // Works on the gain in long double because a float holds only about seven digits and
            // would make large scores jump. Rounding can still miss the end, so the value is
            // capped at the score and the last step writes the score itself.
            const auto gained = static_cast<std::uint64_t>(static_cast<long double>(span) * std::clamp(t, 0.0f, 1.0f));
            const std::uint64_t value = t >= 1 ? score : std::min(score, oldScore + gained);
            for (engine::Text* label : labels) NumberFormat::Grouped(label->text, value);
        })
        .SetDelay(kCountDelay)
        .OnComplete([this, isHigh] {
            if (countSE) countSE->Stop();
            SetEmission(isHigh ? highCountEffect : totalCountEffect, false);
            SetAction(isHigh ? highCountAnime : totalCountAnime, 0);
        });

    std::vector<engine::GameObject*>& stars = isHigh ? highFlyStar : totalFlyStar;
    // A reference to the member, so the next fly on this board carries on in the star array where
    // this one stopped.
    int& starIndex = isHigh ? highStarIndex : totalStarIndex;
    engine::RectTransform* area = isHigh ? highFlyEndArea : totalFlyEndArea;
    for (int k = 0; StarDue(duration, k); ++k) {
        if (!stars.empty()) {
            // More stars than the array holds come round again rather than fail.
            engine::GameObject* star = stars[static_cast<std::size_t>(starIndex) % stars.size()];
            ++starIndex;
            if (star) {
                // Must come before JumpTo, which takes the star's current position as the start of
                // its arc.
                star->transform().SetLocalPosition({});
                star->SetActive(true);
                // The previous landing faded the image to zero, so a reused star would otherwise
                // fly unseen.
                if (auto* image = star->GetComponent<engine::Image>()) image->color.a = 1;
                JumpTo(*star, RandomPointIn(area, starPlaces_), kFlyStarPower, kStarFlight);
            }
        }
        co_await engine::Wait(kStarStep);
        // After this wait k + 1 steps have passed, so k + 2 is the time of the next check. The
        // count effect therefore starts at the last check that is not past one second, and the
        // activeSelf test keeps it from starting again on later steps.
        if (countEffect && !countEffect->activeSelf() && kStarStep * static_cast<float>(k + 2) > 1) {
            PlaySound(countSE);
            countEffect->SetActive(true);
            SetAction(countAnime, 1);
        }
    }
    if (particleSE) particleSE->Stop();

    engine::Text* rankLabel = isHigh ? highRankLabel : totalRankLabel;
    const LeaderboardManager& manager = LeaderboardManager::Instance();
    const int newPlace = isHigh ? manager.MyHighRank() : manager.MyTotalRank();
    // Read before RankTo begins to overwrite the label. When the label shows no number, both ends
    // are the new place and nothing rolls.
    const int oldPlace = PlaceOfLabel(rankLabel).value_or(newPlace);
    if (LeaderboardUI::Peek()) {
        if (isHigh)
            LeaderboardUI::Instance().UpdateHighRankArrow();
        else
            LeaderboardUI::Instance().UpdateTotalRankArrow();
    }
    RankTo(rankLabel, oldPlace, newPlace, duration, 0);
    // The roll is a routine of its own lasting 1 to 3 seconds, so the sequence may move on while
    // it is still running.
    co_await engine::Wait(1);
    LeaderboardUI::Instance().ShowNext();
}

void ResultEffectHandler::JumpTo(engine::GameObject& star, engine::Vector2 screenTarget, float power, float duration) {
    engine::RectTransform& rect = engine::RectTransform::Of(star);
    const engine::Vector3 start = star.transform().localPosition();
    const engine::RectTransform* parent = rect.parentRect();
    const engine::Vector2 scale = parent ? parent->frame().scale : engine::Vector2{1, 1};
    const engine::Vector2 origin = rect.frame().origin;
    // Turns a screen distance into the parent's local units: with a parent scale of 2, a target
    // 100 pixels to the right is 50 units away. The lower bound on the scale prevents a division
    // by zero when the parent is scaled to nothing.
    const engine::Vector3 end{start.x + (screenTarget.x - origin.x) / std::max(scale.x, 1e-6f),
                              start.y + (screenTarget.y - origin.y) / std::max(scale.y, 1e-6f), start.z};
    engine::Transform* transform = &star.transform();
    engine::TweenFloat(star.handle(), 0, 1, duration,
                       [transform, start, end, power](float t) {
                           // A straight line plus a parabola that is zero at both ends and reaches
                           // `power` halfway; at t = 0.25 it adds three quarters of it. The linear
                           // ease keeps t proportional to time, so the arc is not distorted.
                           transform->SetLocalPosition({start.x + (end.x - start.x) * t,
                                                        start.y + (end.y - start.y) * t + power * 4 * t * (1 - t),
                                                        start.z});
                       })
        .SetEase(engine::Ease::Linear)
        .OnComplete([&star] {
            // The star's trail stops where it lands; its own sprite fades like a spent spark.
            SetEmission(&star, false);
            if (auto* image = star.GetComponent<engine::Image>()) {
                engine::TweenFloat(star.handle(), image->color.a, 0, kFadeOnLanding,
                                   [image](float a) { image->color.a = a; });
            }
        });
}

// ---- the rank roll

void ResultEffectHandler::RankTo(engine::Text* label, int from, int to, float duration, float /*delay*/) {
    if (!label) return;
    StartRoutine(RankToRoutine(label, from, to, duration));
}

engine::Routine ResultEffectHandler::RankToRoutine(engine::Text* label, int from, int to, float duration) {
    double t = 0;
    while (true) {
        co_await engine::EndOfFrame();
        t += world().time().deltaTime;
        // The final text is written from `to` itself, so the roll ends on the exact place; a
        // duration of zero ends here on the first pass.
        if (t >= duration) {
            label->text = IntExtensions::RankText(to);
            co_return;
        }
        const double progress = duration > 0 ? std::min(t / duration, 1.0) : 1.0;
        const double place = from + (static_cast<double>(to) - from) * progress;
        // The cast drops the fraction: rolling from 57 to 12, the halfway value 34.5 shows as
        // place 34.
        label->text = IntExtensions::RankText(static_cast<int>(place));
    }
}

// ---- the after effect

void ResultEffectHandler::HandleHighAfter(engine::Animator* anime, int old_rank, int rank, std::uint64_t) {
    // Packs the move into one animator value, old place in the tens and new place in the units:
    // from 4 to 2 gives 42. The values stay distinct only while the new place is a single digit.
    StartRoutine(AfterRoutine(anime, rank + 10 * old_rank));
}

void ResultEffectHandler::HandleTotalAfter(engine::Animator* anime, int old_rank, int rank, std::uint64_t) {
    StartRoutine(AfterRoutine(anime, rank + 10 * old_rank));
}

engine::Routine ResultEffectHandler::AfterRoutine(engine::Animator* anime, int value) {
    SetAction(anime, value);
    co_await engine::Wait(kAfterWait);
    LeaderboardUI::Instance().ShowNext();
}

// ---- reward stars

void ResultEffectHandler::RewardStarFly(bool isHigh) { StartRoutine(RewardRoutine(isHigh)); }

engine::Routine ResultEffectHandler::RewardRoutine(bool isHigh) {
    co_await engine::NextFrame();
    PlaySound(particleSE);
    std::vector<engine::GameObject*>& stars = isHigh ? highRewardStar : totalRewardStar;
    engine::RectTransform* end = isHigh ? highRewardEnd : totalRewardEnd;
    engine::GameObject* countEffect = isHigh ? highRewardCountEffect : totalRewardCountEffect;
    constexpr float kDuration = 1;
    // k counts from 1, so StarDue gets k - 1 and the first star leaves at once. Whichever limit
    // comes first, the star count or the duration, ends the loop.
    for (int k = 1; k <= kRewardStars && StarDue(kDuration, k - 1); ++k) {
        if (static_cast<std::size_t>(k - 1) < stars.size()) {
            if (engine::GameObject* star = stars[static_cast<std::size_t>(k - 1)]) {
                // An earlier flight left the star at its target, so it goes back to a saved start.
                // The slot is k modulo kStarPositions: the first star uses slot 1, and slot 0
                // comes up when k reaches kStarPositions.
                star->transform().SetLocalPosition(starPos[static_cast<std::size_t>(k % kStarPositions)]);
                star->SetActive(true);
                if (auto* image = star->GetComponent<engine::Image>()) image->color.a = 1;
                // Landing switched the trail off in JumpTo, so a star that flies again needs it
                // back on.
                SetEmission(star, true);
                JumpTo(*star, PivotOf(end), kRewardStarPower, kStarFlight);
            }
        }
        // Shown with the second launch, one step after the first, even if that star is missing
        // from the array.
        if (k == 2 && countEffect) countEffect->SetActive(true);
        co_await engine::Wait(kStarStep);
    }
    if (particleSE) particleSE->Stop();
    co_await engine::Wait(1);
    if (countEffect) countEffect->SetActive(false);
}
