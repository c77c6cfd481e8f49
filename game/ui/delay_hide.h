// Hides its object again `delayTime` seconds (scaled time) after each time it is shown: pictures and notices
// that show once and go by themselves.
#pragma once

#include "engine/core/component.h"

class DelayHide : public engine::Component {
public:
    float delayTime = 10;  // seconds

protected:
    void OnEnable() override;

private:
    engine::Routine HideLater();
};
