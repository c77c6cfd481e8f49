// The application's version text for the scene's labels: a Text on the same object shows it when it starts.
#pragma once

#include <string>

#include "engine/core/component.h"

class VersionLabel : public engine::Component {
public:
    std::string version() const;

protected:
    void Start() override;
};
