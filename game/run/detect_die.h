// A deadly obstacle: ends the run (when dying is on) and plays the obstacle's hit animation.
#pragma once

#include "game/run/detect.h"

class Detect_Die : public Detect {
public:
    void Detected() override;
};
