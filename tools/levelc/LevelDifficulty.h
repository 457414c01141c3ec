#pragma once

#include <optional>

#include "LevelSource.h"
#include "game/Levels.h"
#include "game/Snake.h"

namespace krel::levelc {

// How hard a level is, as one figure: the cells of its own body the head would meet
// on the shortest winning run if the grown snake lay anywhere in the room at random.
// It grows with the snake, with the length of the run and with how little room there
// is to turn in. levels/README.md explains it for designers.
struct Difficulty {
  int segments = 0;     // the snake's length once all the food is eaten
  int room = 0;         // reachable cells that lie in an open 2 x 2 square
  int shortestRun = 0;  // steps from the head through every food to the exit
  double figure = 0;    // Segments x ShortestRun / Room, to one decimal
};

// Nothing when some food or the exit can't be reached: such a level has no winning
// run (the checker refuses it anyway).
std::optional<Difficulty> MeasureDifficulty(const SourceLevel& level, const StartRow& start);

}  // namespace krel::levelc
