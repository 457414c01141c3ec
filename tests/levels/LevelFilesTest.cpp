// The shipped level files, read back by the game's own loader, hold exactly what
// their sources draw, and the levels get harder one after another.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "LevelDifficulty.h"
#include "LevelPaths.h"
#include "LevelSource.h"
#include "game/Field.h"
#include "game/Levels.h"

namespace krel::levels_test {
namespace {

// Reads the whole source file in binary, so no line-ending translation changes its bytes, and
// parses it with the parser the level compiler uses.
levelc::ParseResult ReadSource(int level) {
  std::ifstream in(LevelSourcePath(level), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return levelc::ParseLevelSource(text.str());
}

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, LoadsAsItsSourceDraws) {
  const int level = GetParam();
  const levelc::ParseResult parsed = ReadSource(level);
  // The streamed message is only evaluated when the assertion fails, so front() is reached only
  // when the problems list is non-empty.
  ASSERT_TRUE(parsed.problems.empty())
      << LevelSourcePath(level) << ": " << parsed.problems.front().message;

  // The size is checked before loading, so a file of the wrong length fails here rather than
  // showing up as a wrong cell.
  ASSERT_EQ(std::filesystem::file_size(CompiledLevelPath(level)), 6400u);
  Field pole;
  LoadLevelCells(pole, CompiledLevelPath(level));
  // Both the loaded field and the parsed grid are indexed from 1 to kFieldSide on each axis.
  for (int x = 1; x <= kFieldSide; ++x)
    for (int y = 1; y <= kFieldSide; ++y)
      ASSERT_EQ(pole.cells[x][y], parsed.level.grid.At(x, y))
          << "level " << level << ", cell (" << x << ", " << y << ")";
}

// Each level is harder than the one before: the figure levelc prints rises strictly.
TEST(ShippedLevels, GetHarderFromTheFirstToTheLast) {
  std::vector<double> figures;
  std::ostringstream shown;
  // The printout rounds to one decimal, but the comparison below uses the full values, so two
  // figures that print alike can still pass.
  shown << std::fixed << std::setprecision(1);
  for (int level = 1; level <= kPlayedLevels; ++level) {
    const levelc::ParseResult parsed = ReadSource(level);
    ASSERT_TRUE(parsed.problems.empty()) << LevelSourcePath(level);
    const auto d = levelc::MeasureDifficulty(parsed.level, *levelc::StartRowFor(level));
    ASSERT_TRUE(d.has_value()) << "level " << level << " can't be won";
    figures.push_back(d->figure);
    shown << ' ' << d->figure;
  }
  std::cout << "[ difficulty ]" << shown.str() << "\n";
  for (std::size_t i = 1; i < figures.size(); ++i) {
    // figures[i] belongs to level i + 1, so the message names levels i + 1 and i.
    EXPECT_GT(figures[i], figures[i - 1])
        << "level " << i + 1 << " is no harder than level " << i << ":" << shown.str();
  }
}

// Range excludes its end, so this runs levels 1 to kShippedLevels, each named LevelN in the test
// output.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevel, ::testing::Range(1, kShippedLevels + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace krel::levels_test
