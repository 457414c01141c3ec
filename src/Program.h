#pragma once

#include "Game.h"

namespace krel {

// The game from loading to the end of its loop. A failure to start is reported in a
// box on `env.boxes` and gives exit code 1; the end of the loop, a quit request
// included, gives 0.
int RunProgram(GameEnvironment env);

}  // namespace krel
