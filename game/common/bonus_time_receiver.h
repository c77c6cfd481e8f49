// The bonus-time message: GameFlowManager sends it to every component under its object that implements this
// (the stage manager and every pickup on the stage).
#pragma once

class BonusTimeReceiver {
public:
    virtual ~BonusTimeReceiver() = default;
    virtual void BonusTime() = 0;
};
