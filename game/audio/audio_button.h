// Gives a button a click sound: when it starts on an object with a Button, every click plays its key.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Button;
}

class AudioButton : public engine::Component {
public:
    std::string key = "Click";

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Button* button_ = nullptr;
    engine::EventToken token_ = 0;
};
