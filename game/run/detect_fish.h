// A pickup: eaten as a fish outside bonus time, as a bonus item (ice cream) during it.
#pragma once

#include "game/run/detect_pickup.h"

class RandomObject;

class Detect_Fish : public DetectPickup {
public:
    RandomObject* randomObj = nullptr;  // the fish's random look; its index picks the pickup effect

    void Detected() override;
    int lookIndex() const;
};
