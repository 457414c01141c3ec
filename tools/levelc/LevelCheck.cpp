/*
 * Checks a source level against the rules a played level must keep, and returns each broken rule
 * as a Problem with its cell and source line. Checker::Run sets the order: snake length, then
 * start layout and room above the head, then a flood fill from the head whose reachable set feeds
 * the ring, food and exit checks. Food is also tested against DeadEnds, a separate peel of
 * one-wide corridors over the whole grid. Coordinates run from 1, and cell arrays are sized
 * kFieldSide + 1 so they index by coordinate directly.
 */
#include "LevelCheck.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/LevelFormat.h"
#include "game/Levels.h"

namespace krel::levelc {

namespace {

bool InField(int x, int y) {
  return x >= 1 && x <= kFieldSide && y >= 1 && y <= kFieldSide;
}

bool OnBorder(int x, int y) {
  return x == 1 || x == kFieldSide || y == 1 || y == kFieldSide;
}

std::string CellText(int x, int y) {
  // snprintf rather than concatenation: GCC 12 warns falsely (-Wrestrict) about a
  // one-character literal plus std::to_string at -O2.
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d)", x, y);
  return text;
}

const char* KindName(std::int32_t value) {
  for (const LegendEntry& e : kLegend)
    if (e.value == value) return e.name;
  // Values missing from kLegend still get a readable phrase rather than a bare number.
  return "a defined value";
}

using CellSet = std::array<std::array<bool, kFieldSide + 1>, kFieldSide + 1>;

// Cells the head can reach from `from` through safe cells, ignoring the body: the
// body only ever moves out of the way.
CellSet FloodFrom(const LevelGrid& grid, FieldCell from) {
  CellSet reached{};
  // An off-field start leaves the set empty, so all food and exits then read as unreachable.
  if (!InField(from.x, from.y)) return reached;
  std::vector<FieldCell> todo{from};
  // The start cell is marked even when it isn't safe; CheckStart reports that on its own.
  reached[from.x][from.y] = true;
  while (!todo.empty()) {
    const FieldCell c = todo.back();
    todo.pop_back();
    const FieldCell next[] = {{c.x, c.y - 1}, {c.x, c.y + 1}, {c.x - 1, c.y}, {c.x + 1, c.y}};
    for (const FieldCell n : next) {
      if (!InField(n.x, n.y) || reached[n.x][n.y] || !IsSafeCell(grid.At(n.x, n.y))) continue;
      reached[n.x][n.y] = true;
      todo.push_back(n);
    }
  }
  return reached;
}

// Cells of one-wide dead ends: a snake can't turn round, so once in, it dies at the
// end. Found by peeling cells with at most one safe neighbour until none is left;
// the exit is never peeled, as the level ends there.
CellSet DeadEnds(const LevelGrid& grid) {
  CellSet peeled{};
  std::array<std::array<int, kFieldSide + 1>, kFieldSide + 1> degree{};
  auto open = [&](int x, int y) {
    return InField(x, y) && IsSafeCell(grid.At(x, y)) && !peeled[x][y];
  };
  std::vector<FieldCell> todo;
  for (int x = 1; x <= kFieldSide; ++x) {
    for (int y = 1; y <= kFieldSide; ++y) {
      if (!open(x, y)) continue;
      degree[x][y] = open(x, y - 1) + open(x, y + 1) + open(x - 1, y) + open(x + 1, y);
      if (degree[x][y] <= 1 && grid.At(x, y) != Exit) todo.push_back({x, y});
    }
  }
  // Example: a corridor (2, 5), (3, 5), (4, 5) opening at (5, 5) into wide ground. (2, 5) has
  // degree 1 and is peeled, which drops (3, 5) to 1, and then (4, 5). (5, 5) had three or more
  // open neighbours, keeps at least two, and stays.
  while (!todo.empty()) {
    const FieldCell c = todo.back();
    todo.pop_back();
    // A cell can be queued more than once as several neighbours drop its degree; only the first
    // pop peels it.
    if (peeled[c.x][c.y]) continue;
    peeled[c.x][c.y] = true;
    const FieldCell next[] = {{c.x, c.y - 1}, {c.x, c.y + 1}, {c.x - 1, c.y}, {c.x + 1, c.y}};
    for (const FieldCell n : next) {
      if (!open(n.x, n.y)) continue;
      if (--degree[n.x][n.y] <= 1 && grid.At(n.x, n.y) != Exit) todo.push_back(n);
    }
  }
  // Cells on a loop of safe cells keep two open neighbours each, so a ring-shaped corridor is
  // never peeled.
  return peeled;
}

class Checker {
 public:
  // level_ is a reference, so the SourceLevel must outlive the Checker; the start row is copied.
  Checker(const SourceLevel& level, const StartRow& start) : level_(level), start(start) {}

  // The order of these calls is the order of the problems, which keeps the result stable.
  std::vector<Problem> Run() {
    CheckLength();
    const std::vector<FieldCell> layout = StartLayout(start);
    CheckStart(layout);
    // layout is never empty: StartLayout clamps to at least one segment.
    const FieldCell head = layout.front();
    const CellSet reach = FloodFrom(Grid(), head);
    CheckRing(reach);
    CheckFood(reach);
    CheckExit(reach);
    return std::move(problems_);
  }

 private:
  const LevelGrid& Grid() const { return level_.grid; }

  void Add(Rule rule, int x, int y, std::string message) {
    const int line = InField(x, y) ? level_.rowLine[y] : 0;
    problems_.push_back({rule, line, x, y, std::move(message)});
  }

  void CheckLength() {
    // Built from kLevelFood, not from the food in the grid, so it holds even when the food count
    // is wrong too.
    const int longest = start.length + kLevelFood;
    if (longest > Snake::kMaxSegments) {
      Add(Rule::SnakeTooLong, 0, 0,
          "the snake starts " + std::to_string(start.length) + " long and grows to " +
              std::to_string(longest) + " with the food, more than its " +
              std::to_string(Snake::kMaxSegments) + " segments");
    }
  }

  void CheckStart(const std::vector<FieldCell>& layout) {
    for (std::size_t k = 0; k < layout.size(); ++k) {
      const FieldCell c = layout[k];
      const std::string what = k == 0 ? "the snake's head" : "segment " + std::to_string(k + 1);
      if (!InField(c.x, c.y)) {
        // Passes (0, 0), as an off-field cell has no source line; the position goes into the
        // message instead.
        Add(Rule::StartNotEarth, 0, 0, what + " starts off the field at " + CellText(c.x, c.y));
      } else if (Grid().At(c.x, c.y) != Earth) {
        Add(Rule::StartNotEarth, c.x, c.y,
            what + " starts here on " + KindName(Grid().At(c.x, c.y)) +
                "; the start layout must lie on earth");
      }
    }
    const FieldCell head = layout.front();
    for (int d = 1; d <= kStartRoom; ++d) {
      const int y = head.y - d;
      if (!InField(head.x, y) || !IsSafeCell(Grid().At(head.x, y))) {
        Add(Rule::StartNoRoom, head.x, y,
            "the snake sets off upwards from " + CellText(head.x, head.y) + "; the " +
                std::to_string(kStartRoom) + " cells above its head must be safe");
        break;
      }
    }
  }

  void CheckRing(const CellSet& reach) {
    std::vector<FieldCell> leaks;
    // Rows outer, so leaks.front() is the topmost, leftmost leak.
    for (int y = 1; y <= kFieldSide; ++y)
      for (int x = 1; x <= kFieldSide; ++x)
        if (reach[x][y] && OnBorder(x, y)) leaks.push_back({x, y});
    if (leaks.empty()) return;
    std::string message =
        "the deadly ring is open: the snake can reach this border cell and leave the field";
    // Every leak folds into one problem: 4 leaks read "(and 3 more)".
    if (leaks.size() > 1) message += " (and " + std::to_string(leaks.size() - 1) + " more)";
    Add(Rule::RingGap, leaks.front().x, leaks.front().y, message);
  }

  void CheckFood(const CellSet& reach) {
    const CellSet deadEnds = DeadEnds(Grid());
    int count = 0;
    for (int y = 1; y <= kFieldSide; ++y) {
      for (int x = 1; x <= kFieldSide; ++x) {
        if (Grid().At(x, y) != Food) continue;
        ++count;
        // Unreachable takes precedence, so each food gets at most one of these two problems.
        if (!reach[x][y]) {
          Add(Rule::FoodUnreachable, x, y, "this food can't be reached from the start");
        } else if (deadEnds[x][y]) {
          Add(Rule::FoodInDeadEnd, x, y,
              "this food lies in a dead end one cell wide; the snake can't turn back out");
        }
      }
    }
    if (count != kLevelFood) {
      Add(Rule::FoodCount, 0, 0,
          "the level has " + std::to_string(count) + " food cells; it needs exactly " +
              std::to_string(kLevelFood) + ", as the exit opens after the tenth");
    }
  }

  void CheckExit(const CellSet& reach) {
    std::vector<FieldCell> exits;
    for (int y = 1; y <= kFieldSide; ++y)
      for (int x = 1; x <= kFieldSide; ++x)
        if (Grid().At(x, y) == Exit) exits.push_back({x, y});
    // With no exit there is nothing to test for reach.
    if (exits.empty()) {
      Add(Rule::ExitCount, 0, 0, "the level has no exit; it needs exactly one");
      return;
    }
    if (exits.size() > 1) {
      for (std::size_t i = 1; i < exits.size(); ++i) {
        // Each exit after the first gets its own problem at its own cell, naming the first, the
        // topmost in this scan.
        Add(Rule::ExitCount, exits[i].x, exits[i].y,
            "a second exit; the level needs exactly one (the first is at " +
                CellText(exits[0].x, exits[0].y) + ")");
      }
    }
    for (const FieldCell e : exits) {
      if (!reach[e.x][e.y])
        Add(Rule::ExitUnreachable, e.x, e.y, "the exit can't be reached from the start");
    }
  }

  const SourceLevel& level_;
  const StartRow start;
  std::vector<Problem> problems_;
};

}  // namespace

std::vector<FieldCell> StartLayout(const StartRow& start) {
  // Only the first `length` segments are live; the rest of the layout is where the
  // snake grows into.
  const auto layout = krel::StartLayout(start.startX, start.startY);
  // A length of 0 or below still gives the head; a length past kLayoutSegments stops at that many
  // segments.
  const auto live = std::clamp(start.length, 1, Snake::kLayoutSegments);
  std::vector<FieldCell> cells;
  for (auto seg = layout.begin(); seg != layout.begin() + live; ++seg)
    cells.push_back({seg->x, seg->y});
  return cells;
}

std::optional<StartRow> StartRowFor(int level) {
  if (const StartRow* row = StartRowOf(level)) return *row;
  return std::nullopt;
}

std::vector<Problem> CheckLevel(const SourceLevel& level, const std::optional<StartRow>& start) {
  if (!start) return {};
  return Checker(level, *start).Run();
}

}  // namespace krel::levelc
