// A soft drop shadow under a label, so white text stays readable on a bright sky or snow.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

class TextShadow : public engine::Component {
public:
    engine::Color color{0.106f, 0.133f, 0.22f, 0.55f};  // the ink colour, half transparent
    engine::Vector2 offset{2, -3};                      // canvas units (x right, y up)
};
