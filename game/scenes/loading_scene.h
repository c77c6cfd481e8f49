// Scene 2's component: a short stop on the way back into the game scene after a change of character or theme.
#pragma once

#include "engine/core/component.h"

class LoadingScene : public engine::Component {
public:
    static constexpr float kStay = 0.125f;

protected:
    void Start() override;

private:
    engine::Routine Stay();
};
