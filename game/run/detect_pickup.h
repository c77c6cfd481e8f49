// What the three pickups share: a normal and a bonus look, the reset on reuse and the bonus-time message.
#pragma once

#include "game/common/bonus_time_receiver.h"
#include "game/run/detect.h"

namespace engine {
class GameObject;
}

class DetectPickup : public Detect, public BonusTimeReceiver {
public:
    engine::GameObject* normal = nullptr;  // the look outside bonus time
    engine::GameObject* bonus = nullptr;   // the ice cream

    // Taken from the pool: a bonus item exactly while bonus time is on, with the matching look.
    void Cleanup() override;
    // Bonus time started: an active pickup turns into an ice cream and stays one until its next reset.
    void BonusTime() override;

protected:
    void ShowLook(bool asBonus);
    // Eaten: the pickup disappears until its pool hands it out again.
    void Hide();
};
