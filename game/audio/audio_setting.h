// Silences a sound source built into a scene when sounds are switched off: when it wakes on an object with
// an AudioSource that plays on wake, the source's volume becomes 0 while sounds are off, else 1.
#pragma once

#include "engine/core/component.h"

class AudioSetting : public engine::Component {
protected:
    void Awake() override;
};
