// One item's icon on the equipment screen: its picture with a lock, a selection frame and a new mark over it.
#pragma once

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class EquipIcon : public engine::Component {
public:
    engine::GameObject* lockImage = nullptr;
    engine::GameObject* selection = nullptr;
    engine::GameObject* newImage = nullptr;
    engine::Image* equipIcon = nullptr;
    int subIndex = 0;  // the item number

    // Shows `icon`, locked or not, for item `index`.
    void Setup(const char* icon, bool isLocked, int index);
    // The icon's button: the equipment manager equips the item when it is owned.
    void Pressed();
    void SetSelect(bool value);
    void SetNew(bool value);
    void SetLock(bool value);
};
