// The hero's states. Die and Fall are final within a scene.
#pragma once

enum class RunnerState : int {
    Run = 0,       // on the ground, running
    Jump = 1,      // in a normal jump
    HighJump = 2,  // a second jump was asked for or is under way
    Dash = 3,      // sliding on the belly while the right side is held
    Roll = 4,      // thrown up by a roll trigger while dashing
    Die = 5,       // hit an obstacle
    Fall = 6,      // fell into a hole
};
