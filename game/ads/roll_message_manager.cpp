/*
 * Scrolls one message at a time across the strip with two coroutines: Ticker chooses and waits,
 * while Roll measures the text, moves the label and clears `rolling` after the run and the rest.
 * ShowNext sets `rolling` before it starts Roll, because Ticker's wait ends as soon as the flag is
 * false.
 */
#include "game/ads/roll_message_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/promote_pictures.h"
#include "game/localisation/localization_manager_core.h"
#include "game/progression/life_manager.h"
#include "game/ui/ui_render_pass.h"

namespace TarnCore::Promote {

namespace {

// A UI element's place along its parent's x axis: its anchored position and any offset moved on top.
float PlaceX(const engine::GameObject& object) {
    float x = object.transform().localPosition().x;
    if (const auto* rect = object.GetComponent<engine::RectTransform>()) x += rect->anchoredPosition.x;
    return x;
}

int LanguageKey() {
    using Common::LocalizationManagerCore;
    return LocalizationManagerCore::Peek() ? LocalizationManagerCore::Instance().LanguageKey() : 0;
}

}  // namespace

float RollMessageManager::Distance(float startX, float endX, float labelWidth) {
    // From 500 to 100, a label 200 wide travels max(380, 220) = 380 units, and one 600 wide
    // travels 620.
    return std::max(startX - endX - kMargin, labelWidth + kMargin);
}

void RollMessageManager::Awake() { LoadData(); }

void RollMessageManager::Start() { StartRoutine(Ticker()); }

void RollMessageManager::LoadData() {
    // `msgIndex` is kept over a new reading; the chooser resets it when it no longer fits the
    // list.
    messages.clear();
    ReadPromotionTable(kTableName, [this](const std::string& line) {
        auto row = RollMessage::Parse(line);
        // A refused row leaves before `keepShowing` is touched, so with no readable row the
        // earlier value stands.
        if (!row) return false;
        messages.push_back(std::move(row->message));
        keepShowing = row->keepShowing;  // the last row decides
        return true;
    });
}

void RollMessageManager::HideMessage() { engine::SetActive(messageRoot, false); }

bool RollMessageManager::ShowNext() {
    switch (ChooseNextRollMessage(messages, msgIndex, TarnCore::LifeConsume::LifeManager::CurrentTimestamp(), keepShowing)) {
        case RollChoice::Show:
            rolling = true;
            StartRoutine(Roll(messages[static_cast<std::size_t>(msgIndex)]));
            return true;
        case RollChoice::Hide:
            HideMessage();
            return false;
        case RollChoice::None:
            return false;
    }
    return false;
}

engine::Routine RollMessageManager::Roll(RollMessage message) {
    engine::SetActive(messageRoot, true);
    float distance = kMargin;
    if (messageLabel) {
        messageLabel->text = message.Text(LanguageKey());
        engine::Transform& place = messageLabel->gameObject().transform();
        // Back to the parent's origin, so that the move to -distance below covers exactly
        // `distance`.
        place.SetLocalPosition({});
        co_await engine::NextFrame();  // the label takes the new text's size
        auto* rect = messageLabel->gameObject().GetComponent<engine::RectTransform>();
        const float width = UiRenderPass::Measure(world(), messageLabel->text, static_cast<float>(messageLabel->fontSize)).x;
        if (rect) rect->SetSizeWithCurrentAnchors(0, width);
        const engine::Transform* parent = place.parent();
        const float startX = parent ? PlaceX(parent->gameObject()) : 0;
        // Without an anchor the two places are equal, and the distance becomes the text's width
        // plus the margin.
        const float endX = endAnchor ? PlaceX(*endAnchor) : startX;
        distance = Distance(startX, endX, width);
        engine::TweenLocalMoveX(place, -distance, distance / kUnitsPerSecond).SetEase(engine::Ease::Linear);
    } else {
        // Without a label the distance stays at 20 units, so `rolling` still clears after about
        // 3.2 s and the ticker goes on.
        co_await engine::NextFrame();
    }
    // The tween itself is not awaited; its time is worked out again from the same distance. 380
    // units take 3.8 s, and with the rest of 3 s the wait is 6.8 s.
    co_await engine::Wait(distance / kUnitsPerSecond + kRestSeconds);
    rolling = false;
}

engine::Routine RollMessageManager::Ticker() {
    co_await engine::Wait(kFirstWaitSeconds);
    for (;;) {
        // A run that starts mid-message parks the loop at once; the strip goes with the title.
        if (ShowNext()) co_await engine::WaitUntil([this] { return !rolling || !isInTitle; });
        else co_await engine::Wait(kLookAgainSeconds);
        if (!isInTitle) {
            HideMessage();
            co_await engine::WaitUntil([this] { return isInTitle; });
        }
    }
}

}  // namespace TarnCore::Promote
