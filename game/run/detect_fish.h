// A pickup: eaten as a fish outside bonus time, as a bonus item (ice cream) during it.
#pragma once

#include "game/run/detect_pickup.h"

class Detect_Fish : public DetectPickup {
public:
    void Detected() override;
};
