/*
 * Destroys the whole game object on waking, not just this component.
 */
#include "game/ui/iphone_tester.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

void IphoneTester::Awake() { world().Destroy(gameObject()); }
