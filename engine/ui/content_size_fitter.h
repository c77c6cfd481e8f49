// Sizes its element to what its layout group needs: a list's content grows with its rows.
#pragma once

#include "engine/core/component.h"

namespace engine {

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::PreferredSize;

    FitMode fit(int axis) const { return axis == 0 ? horizontalFit : verticalFit; }
};

}  // namespace engine
