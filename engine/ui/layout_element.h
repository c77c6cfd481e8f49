// Sizes a layout group asks of a child, overriding what it would measure; -1 leaves a size unset.
#pragma once

#include "engine/core/component.h"

namespace engine {

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;  // the group neither places nor counts this child
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;   // share of the space left over
    float flexibleHeight = -1;
};

}  // namespace engine
