#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/Field.h"
#include "game/LevelFormat.h"

namespace krel::levelc {

// The characters a level source is drawn with. Any other value needs a `define`.
struct LegendEntry {
  char symbol;
  std::int32_t value;
  const char* name;
};
inline constexpr std::array<LegendEntry, 6> kLegend{{
    {'*', Food, "food"},
    {'E', Exit, "exit"},
    {'~', Water, "water"},
    {'M', Mushroom, "mushroom"},
    {'s', Sand, "sand"},
    {'.', Earth, "earth"},
}};

enum class Rule {
  Syntax,
  FoodCount,
  FoodUnreachable,
  FoodInDeadEnd,
  RingGap,
  StartNotEarth,
  StartNoRoom,
  ExitCount,
  ExitUnreachable,
  SnakeTooLong,
};

// Short tag shown with each message, so a designer can find the rule in the README.
const char* RuleTag(Rule rule);

// One thing wrong with a level. Line is a source line (0: none); X and Y a cell
// (0: the level as a whole).
struct Problem {
  Rule kind;
  int line = 0;
  int x = 0;
  int y = 0;
  std::string message;
};

struct SourceLevel {
  LevelGrid grid;
  // The source line each row was read from, so a cell's problem can point at it.
  std::array<int, kFieldSide + 1> rowLine{};
};

struct ParseResult {
  SourceLevel level;
  std::vector<Problem> problems;
};

// Reads a level source: a header of `#` comments, blank lines and `define` lines,
// then 40 rows of 40 characters.
ParseResult ParseLevelSource(std::string_view text);

// "file:line:column: level N, cell (X, Y): message [tag]", the way compilers point
// at a place, so editors can jump to it.
std::string FormatProblem(const Problem& problem, const std::string& file, int level);

// A level source for `grid`, headed "# Level N: name" (the shipped sources' own
// heading) so that the level number and name travel with it. Values outside the
// legend get `define` lines, so ParseLevelSource reads back the very same grid.
// Throws std::length_error for more distinct such values than there are
// characters to define (87): no level file the game ships or the editor makes has
// more than one.
std::string WriteLevelSource(const LevelGrid& grid, int level, std::string_view name);

// What the heading "# Level N" or "# Level N: name", the source's first line that
// says anything, tells of it; nothing for a source without one.
struct SourceTitle {
  std::optional<int> level;
  std::string name;
};
SourceTitle ReadSourceTitle(std::string_view text);

}  // namespace krel::levelc
