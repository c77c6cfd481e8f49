// The daily board screen: the day, the day's top rows and the player's rank today, the time left until the
// next day, who the ghost is, and the button that plays the daily run. Opening it fetches the day's board
// behind the account's connecting popup; a failure leaves its message there and the screen closed.
#pragma once

#include "engine/core/event.h"
#include "game/common/tarn_singleton_behaviour.h"

namespace engine {
class Text;
}

class FullLeaderboardSubUI;

namespace TarnCore::Leaderboard {

class DailyUI : public TarnSingletonBehaviour<DailyUI> {
public:
    static constexpr const char* kTimeLeftKey = "Daily Time Left";  // parameter "time" (h:mm:ss)
    static constexpr const char* kDayOverKey = "Daily Day Over";
    static constexpr const char* kGhostKey = "Daily Ghost";          // parameters "name" and "score"
    static constexpr const char* kNoGhostKey = "Daily No Ghost";

    // ---- scene references
    engine::GameObject* rootUI = nullptr;
    FullLeaderboardSubUI* board = nullptr;  // the player's rank and daily best over the day's rows
    engine::Text* dayLabel = nullptr;
    engine::Text* timeLeftLabel = nullptr;
    engine::Text* ghostLabel = nullptr;
    engine::GameObject* playButton = nullptr;

    void Show();
    void Hide();
    // The play button: the daily run on the day's seed (the screen closes as the game scene reloads).
    void Play();
    // Draws what the daily manager holds.
    void UpdateDisplay();

protected:
    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ShowTimeLeft(long long seconds);

    engine::EventToken boardUpdated_ = 0;
    long long shownSeconds_ = -1;  // the countdown's last text, so it is rebuilt once a second only
};

}  // namespace TarnCore::Leaderboard
