/*
 * Shows one item's picture and switches the marks over it. A press is passed to EquipManager,
 * which answers through these same setters.
 */
#include "game/progression/equip_icon.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/progression/equip_manager.h"

void EquipIcon::Setup(const char* icon, bool isLocked, int index) {
    if (equipIcon) equipIcon->sprite = icon;
    subIndex = index;
    SetLock(isLocked);
    // Each icon starts unselected and without the new mark; EquipManager sets both afterwards.
    SetSelect(false);
    SetNew(false);
}

void EquipIcon::Pressed() { EquipManager::Instance().Pressed(subIndex); }
void EquipIcon::SetSelect(bool value) { engine::SetActive(selection, value); }
void EquipIcon::SetNew(bool value) { engine::SetActive(newImage, value); }
void EquipIcon::SetLock(bool value) { engine::SetActive(lockImage, value); }
