// Binds a scene label to an entry of the string table: when it wakes (as the screen is built), the Text on the
// same object takes the entry's text in the selected locale; a missing entry leaves the label as built. Waking,
// not starting: a label first shown in the middle of a run costs no lookup then.
#pragma once

#include <string>

#include "engine/core/component.h"

class LocalizedLabel : public engine::Component {
public:
    std::string key;

    LocalizedLabel() = default;
    explicit LocalizedLabel(std::string entry) : key(std::move(entry)) {}

protected:
    void Awake() override;
};
