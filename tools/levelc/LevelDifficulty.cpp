#include "LevelDifficulty.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <vector>

#include "LevelCheck.h"
#include "game/LevelFormat.h"
#include "game/Levels.h"

namespace krel::levelc {

namespace {

// The run's search weighs every set of food eaten so far: its work doubles with each
// food.
constexpr std::size_t kMostFood = 16;

using Distances = std::array<std::array<int, kFieldSide + 1>, kFieldSide + 1>;

bool Walkable(const LevelGrid& grid, int x, int y) {
  return x >= 1 && x <= kFieldSide && y >= 1 && y <= kFieldSide && IsSafeCell(grid.At(x, y));
}

// Steps from `from` to every cell, through safe cells and past the snake's own body
// (-1: never). Ignoring the body makes the run a lower bound of any real one.
Distances StepsFrom(const LevelGrid& grid, FieldCell from) {
  Distances d;
  for (auto& column : d) column.fill(-1);
  if (!Walkable(grid, from.x, from.y)) return d;
  d[from.x][from.y] = 0;
  std::deque<FieldCell> todo{from};
  while (!todo.empty()) {
    const FieldCell c = todo.front();
    todo.pop_front();
    const FieldCell next[] = {{c.x, c.y - 1}, {c.x, c.y + 1}, {c.x - 1, c.y}, {c.x + 1, c.y}};
    for (const FieldCell n : next) {
      if (!Walkable(grid, n.x, n.y) || d[n.x][n.y] >= 0) continue;
      d[n.x][n.y] = d[c.x][c.y] + 1;
      todo.push_back(n);
    }
  }
  return d;
}

// Room is the ground the snake can turn round on: every cell of an open 2 x 2 square.
// A one-wide corridor or nook is not room: the snake can only pass through it.
int CountRoom(const Distances& fromHead) {
  auto open = [&](int x, int y) {
    return x >= 1 && x <= kFieldSide && y >= 1 && y <= kFieldSide && fromHead[x][y] >= 0;
  };
  auto square = [&](int x, int y) {  // the 2 x 2 square with (x, y) top left
    return open(x, y) && open(x + 1, y) && open(x, y + 1) && open(x + 1, y + 1);
  };
  int room = 0;
  for (int x = 1; x <= kFieldSide; ++x)
    for (int y = 1; y <= kFieldSide; ++y)
      if (square(x, y) || square(x - 1, y) || square(x, y - 1) || square(x - 1, y - 1)) ++room;
  return room;
}

std::vector<FieldCell> CellsOf(const LevelGrid& grid, std::int32_t kind) {
  std::vector<FieldCell> cells;
  for (int x = 1; x <= kFieldSide; ++x)
    for (int y = 1; y <= kFieldSide; ++y)
      if (grid.At(x, y) == kind) cells.push_back({x, y});
  return cells;
}

// The shortest walk from the head through every food, in the best order, to the exit:
// the best walk over each set of food eaten so far, ending at each of them.
std::optional<int> ShortestRun(const LevelGrid& grid, FieldCell head) {
  const std::vector<FieldCell> food = CellsOf(grid, Food);
  const std::vector<FieldCell> exits = CellsOf(grid, Exit);
  if (exits.size() != 1 || food.size() > kMostFood) return std::nullopt;
  const FieldCell exit = exits.front();
  const Distances fromHead = StepsFrom(grid, head);
  if (food.empty()) {
    const int d = fromHead[exit.x][exit.y];
    return d < 0 ? std::nullopt : std::optional<int>(d);
  }
  const std::size_t n = food.size();
  std::vector<Distances> fromFood;
  for (const FieldCell f : food) fromFood.push_back(StepsFrom(grid, f));
  for (std::size_t i = 0; i < n; ++i) {
    if (fromHead[food[i].x][food[i].y] < 0 || fromFood[i][exit.x][exit.y] < 0) return std::nullopt;
  }

  const std::size_t sets = std::size_t{1} << n;
  std::vector<std::vector<int>> best(sets, std::vector<int>(n, INT_MAX));
  for (std::size_t i = 0; i < n; ++i) best[std::size_t{1} << i][i] = fromHead[food[i].x][food[i].y];
  for (std::size_t eaten = 1; eaten < sets; ++eaten) {
    for (std::size_t last = 0; last < n; ++last) {
      const int sofar = best[eaten][last];
      if (sofar == INT_MAX) continue;
      for (std::size_t next = 0; next < n; ++next) {
        if (eaten & (std::size_t{1} << next)) continue;
        int& to = best[eaten | (std::size_t{1} << next)][next];
        to = std::min(to, sofar + fromFood[last][food[next].x][food[next].y]);
      }
    }
  }
  int run = INT_MAX;
  for (std::size_t last = 0; last < n; ++last)
    run = std::min(run, best[sets - 1][last] + fromFood[last][exit.x][exit.y]);
  return run;
}

}  // namespace

std::optional<Difficulty> MeasureDifficulty(const SourceLevel& level, const StartRow& start) {
  const FieldCell head = StartLayout(start).front();
  const std::optional<int> run = ShortestRun(level.grid, head);
  const int room = CountRoom(StepsFrom(level.grid, head));
  if (!run || room == 0) return std::nullopt;
  Difficulty d;
  // One segment more for every food.
  d.segments = start.length + static_cast<int>(CellsOf(level.grid, Food).size());
  d.room = room;
  d.shortestRun = *run;
  d.figure = std::round(10.0 * d.segments * d.shortestRun / d.room) / 10.0;
  return d;
}

}  // namespace krel::levelc
