#include "game/progression/equip_icon.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/progression/equip_manager.h"

namespace {

void SetActive(engine::GameObject* object, bool value) {
    if (object) object->SetActive(value);
}

}  // namespace

void EquipIcon::Setup(const char* icon, bool isLocked, int index) {
    if (equipIcon) equipIcon->sprite = icon;
    subIndex = index;
    SetLock(isLocked);
    SetSelect(false);
    SetNew(false);
}

void EquipIcon::Pressed() { EquipManager::Instance().Pressed(subIndex); }
void EquipIcon::SetSelect(bool value) { SetActive(selection, value); }
void EquipIcon::SetNew(bool value) { SetActive(newImage, value); }
void EquipIcon::SetLock(bool value) { SetActive(lockImage, value); }
