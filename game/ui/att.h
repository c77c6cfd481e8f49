// A start-up object of the logo scene: when it starts it obtains the ad manager, which finds the scene's
// AdsManager and starts the ad network on first use.
#pragma once

#include "engine/core/component.h"

class ATT : public engine::Component {
protected:
    void Start() override;
};
