// A marker some theme templates carry; it does nothing.
#pragma once

#include "engine/core/component.h"

class ThemePrefabUpdater : public engine::Component {};
