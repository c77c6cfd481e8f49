/*
 * The Instance() call is made for its effect alone; its result is dropped.
 */
#include "game/ui/att.h"

#include "game/ads/ads_manager_core.h"

void ATT::Start() { TarnCore::Advertisement::AdsManagerCore::Instance(); }
