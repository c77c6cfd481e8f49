// A roll zone: a sliding hero meeting it is thrown into a roll.
#pragma once

#include "game/run/detect.h"

class Detect_Roll : public Detect {
public:
    void Detected() override;
};
