// Every shipped level is won by the planner playing it through the game's own play
// update, and its moves, replayed as held keys in the game as it runs, reach the exit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "LevelLink.h"
#include "LevelPaths.h"
#include "LevelProof.h"
#include "common/Input.h"
#include "game/Field.h"
#include "game/GameState.h"
#include "game/Levels.h"
#include "game/Play.h"
#include "game/Session.h"
#include "game/Snake.h"
#include "support/FakeHost.h"

namespace krel::planner {
// A cell as (x, y) when a test of the proof fails.
static void PrintTo(const Spot& s, std::ostream* os) {
  *os << '(' << +s.x << ", " << +s.y << ')';
}
}  // namespace krel::planner

namespace krel::levels_test {

using planner::KeyFor;
using planner::Move;
using planner::Moved;
using planner::MoveName;
using planner::Proof;
using planner::ProveLevel;
using planner::Spot;

namespace {

constexpr std::int32_t kFrameRate = 60;

Spot HeadNow(const GameState& state) {
  const Snake::Segment& h = state.snake->segments[1];
  return {static_cast<std::int8_t>(h.x), static_cast<std::int8_t>(h.y)};
}

LevelGrid CompiledGrid(int level) {
  std::ifstream in(CompiledLevelPath(level), std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  const levelc::GridRead read = levelc::ReadLevelBytes(bytes.data(), bytes.size());
  EXPECT_TRUE(read.grid) << read.error;
  return read.grid.value_or(LevelGrid{});
}

// The field with the head where the proof ended, for whoever designs a level the
// planner can't win.
std::string Picture(const LevelGrid& grid, Spot head) {
  std::string out;
  for (int y = 1; y <= kFieldSide; ++y) {
    for (int x = 1; x <= kFieldSide; ++x) {
      char c = '?';
      for (const levelc::LegendEntry& e : levelc::kLegend)
        if (e.value == grid.At(x, y)) c = e.symbol;
      out += x == head.x && y == head.y ? '@' : c;
    }
    out += '\n';
  }
  return out;
}

// The game as it runs: the level started from its file after the level before it,
// 60 frames a second, each move a key held until the snake has stepped.
struct Replay {
  Phase phase = Phase::Play;
  std::size_t steps = 0;
  int ticks = 0;
  std::int32_t foodLeft = 0;
  std::int32_t length = 0;
  std::string failure;
};

Replay ReplayInTheGame(int level, const std::vector<Move>& moves) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(KREL_RUN_DIR);
  GameState state;
  test::FakeHost host;
  host.rate = kFrameRate;
  state.level = level - 1;
  StartLevel(state);
  std::filesystem::current_path(previous);

  Replay r;
  while (state.phase == Phase::Play && r.steps < moves.size()) {
    // The first step goes up whatever is held; later ones turn as the key says.
    host.held = r.steps == 0 ? 0 : KeyFor(moves[r.steps]);
    const Spot before = HeadNow(state);
    PlayUpdate(state, host);
    ++r.ticks;
    if (HeadNow(state) == before) continue;
    if (HeadNow(state) != Moved(before, moves[r.steps])) {
      r.failure = std::string("the game did not move ") + MoveName(moves[r.steps]) + " at step " +
                  std::to_string(r.steps + 1);
      break;
    }
    ++r.steps;
  }
  r.phase = state.phase;
  r.foodLeft = state.field->foodLeft;
  r.length = state.snake->length;
  return r;
}

class LevelPlay : public ::testing::TestWithParam<int> {};

TEST_P(LevelPlay, IsWonByThePlannerAndTheMovesWinInTheGame) {
  const int level = GetParam();
  const LevelGrid grid = CompiledGrid(level);
  const auto start = std::chrono::steady_clock::now();
  // KREL_LEVELS_TRACE=1 shows every plan the planner makes.
  planner::ProofTrace trace;
  if (std::getenv("KREL_LEVELS_TRACE")) trace = [](const std::string& plan) { std::cout << plan; };
  const Proof proof = ProveLevel(level, grid, 4000, trace);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(proof.won) << "level " << level << ": " << proof.why << "\n"
                         << Picture(grid, proof.stuckAt);
  EXPECT_EQ(proof.eaten, 10);
  ASSERT_FALSE(proof.moves.empty());
  EXPECT_EQ(proof.moves.front(), Move::Up);

  const Replay r = ReplayInTheGame(level, proof.moves);
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.phase, Phase::LevelCompletePause);
  EXPECT_EQ(r.steps, proof.moves.size());
  EXPECT_EQ(r.foodLeft, 0);
  EXPECT_EQ(r.length, 10 * level + 10);
  std::cout << "[ level " << level << " ] won in " << proof.moves.size() << " steps (" << r.ticks
            << " ticks at " << kFrameRate << " frames/s), proved in " << took.count() << " s\n";
  RecordProperty("steps", static_cast<int>(proof.moves.size()));
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelPlay, ::testing::Range(1, kPlayedLevels + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// Keeps every rule the build checks and still can't be won: one food lies in a room
// of nine cells behind a corridor one cell wide. A snake of ten or more can't fit in
// the room to turn round, so its own body blocks the way out. The planner must come
// back without a win rather than claim one, and soon, as the editor waits for it.
TEST(LevelProof, GivesUpOnALevelThatCannotBeWon) {
  std::vector<std::string> rows(kFieldSide, std::string(kFieldSide, '.'));
  auto set = [&](int x, int y, char c) { rows[y - 1][x - 1] = c; };
  for (int i = 1; i <= kFieldSide; ++i) {
    set(i, 1, '~');
    set(i, kFieldSide, '~');
    set(1, i, '~');
    set(kFieldSide, i, '~');
  }
  for (int y = 5; y <= 21; y += 2) set(6, y, '*');  // nine in the open
  set(20, 2, 'E');
  for (int x = 29; x <= 33; ++x)
    for (int y = 3; y <= 7; ++y)
      if (x == 29 || x == 33 || y == 3 || y == 7) set(x, y, 'M');
  for (int y = 7; y <= 10; ++y) {
    set(30, y, 'M');
    set(31, y, '.');
    set(32, y, 'M');
  }
  set(31, 4, '*');  // the tenth, at the back of the room

  std::string text;
  for (const std::string& r : rows) text += r + "\n";
  const levelc::ParseResult parsed = levelc::ParseLevelSource(text);
  ASSERT_TRUE(parsed.problems.empty());
  ASSERT_TRUE(levelc::CheckLevel(parsed.level, levelc::StartRowFor(1)).empty());

  const auto start = std::chrono::steady_clock::now();
  const Proof proof = ProveLevel(1, parsed.level.grid);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::cout << "[ unwinnable ] gave up after " << proof.moves.size() << " steps in " << took.count()
            << " s: " << proof.why << "\n";

  EXPECT_FALSE(proof.won);
  EXPECT_EQ(proof.eaten, 9) << proof.why;
  EXPECT_NE(proof.why.find("no win found"), std::string::npos) << proof.why;
  // Ended by the planner finding nothing to eat, well before the step limit.
  EXPECT_LT(proof.moves.size(), 4000u) << proof.why;
  EXPECT_GE(proof.stuckAt.x, 2);
  EXPECT_LE(proof.stuckAt.x, kFieldSide - 1);
  EXPECT_GE(proof.stuckAt.y, 2);
  EXPECT_LE(proof.stuckAt.y, kFieldSide - 1);
}

// The first step always goes up, unplanned: with a deadly cell right above the head the
// snake dies on it, and the proof must say so and where, and that nothing was won, rather
// than go on past the death or blame something else. The editor shows these words.
TEST(LevelProof, ReportsADeathAsADeathWhereTheSnakeDied) {
  const StartRow& row = kStartTable[0];
  const Spot head{static_cast<std::int8_t>(row.startX + 1),
                  static_cast<std::int8_t>(row.startY - 10)};  // columns of ten
  for (const CellKind deadly : {Water, Mushroom, Sand}) {
    SCOPED_TRACE("cell kind " + std::to_string(deadly));
    LevelGrid grid = CompiledGrid(1);
    ASSERT_EQ(grid.At(head.x, head.y), Earth) << "the head of level 1's snake";
    grid.At(head.x, head.y - 1) = deadly;
    const Proof proof = ProveLevel(1, grid);
    EXPECT_FALSE(proof.won);
    EXPECT_EQ(proof.eaten, 0);
    EXPECT_EQ(proof.why, "no win found: the snake died at step 1");
    EXPECT_EQ(proof.stuckAt, (Spot{head.x, static_cast<std::int8_t>(head.y - 1)}))
        << "the head on the cell that killed it";
  }
}

TEST(LevelProof, RefusesALevelOutsideTheStartTable) {
  for (const int level : {0, 11}) {
    const Proof proof = ProveLevel(level, CompiledGrid(1));
    EXPECT_FALSE(proof.won);
    EXPECT_TRUE(proof.moves.empty());
    EXPECT_NE(proof.why.find("levels are 1 to 10"), std::string::npos) << proof.why;
  }
}

}  // namespace
}  // namespace krel::levels_test
