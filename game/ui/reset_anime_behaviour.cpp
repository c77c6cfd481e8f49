/*
 * Each entry writes the integer again, so re-entering the state resets it too.
 */
#include "game/ui/reset_anime_behaviour.h"

#include "engine/anim/animator.h"

void ResetAnimeBehaviour::OnStateEnter(engine::Animator& animator) { animator.SetInteger(key, action); }
