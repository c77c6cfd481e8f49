// A start-up object that only the phone builds of one platform keep: everywhere else it removes itself as soon
// as it wakes.
#pragma once

#include "engine/core/component.h"

class IphoneTester : public engine::Component {
protected:
    void Awake() override;
};
