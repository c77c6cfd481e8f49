// A pickup: eaten as a big fish outside bonus time, as a bonus item (ice cream) during it.
#pragma once

#include "game/run/detect_pickup.h"

class Detect_BigFish : public DetectPickup {
public:
    void Detected() override;
};
