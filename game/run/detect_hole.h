// A hole in the stage: the hero falls in (when dying is on).
#pragma once

#include "game/run/detect.h"

class Detect_Hole : public Detect {
public:
    void Detected() override;
};
