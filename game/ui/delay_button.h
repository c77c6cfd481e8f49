// Makes a button act after a pause: a click plays the button's press animation ("action" 1 on uiAnime), and
// `delay` seconds later (scaled time) runs onClick. Clicks while it waits are ignored.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Animator;
class Button;
}  // namespace engine

class DelayButton : public engine::Component {
public:
    float delay = 1;                      // seconds, scaled time
    engine::Animator* uiAnime = nullptr;  // optional press animation
    engine::Event<> onClick;              // the actions bound in the scene
    bool isDelay = false;                 // a click is being delayed

    // What a click of the button does (also callable from code).
    void OnButtonClick();

protected:
    void Awake() override;  // binds to the button as soon as it is first shown
    void OnDestroy() override;

private:
    engine::Routine Delayed();

    engine::Button* button_ = nullptr;
    engine::EventToken token_ = 0;
};
