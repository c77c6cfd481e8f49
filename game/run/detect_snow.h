// A pickup: eaten as a snow outside bonus time, as a bonus item (ice cream) during it.
#pragma once

#include "game/run/detect_pickup.h"

class Detect_Snow : public DetectPickup {
public:
    void Detected() override;
};
