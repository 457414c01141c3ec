// Every shipped level is won by a program playing it through the game's own play
// update, tick by tick, with the keys a player would hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "LevelPaths.h"
#include "LevelWriter.h"
#include "SnakePlanner.h"
#include "common/Input.h"
#include "game/Field.h"
#include "game/GameState.h"
#include "game/Host.h"
#include "game/Play.h"
#include "game/Session.h"
#include "game/Snake.h"
#include "support/FakeHost.h"
#include "support/TestFiles.h"

namespace krel::levels_test {

using planner::kSide;
using planner::Move;
using planner::Moved;
using planner::MoveName;
using planner::Situation;
using planner::SnakePlanner;
using planner::Spot;

namespace {

constexpr std::int32_t kFrameRate = 60;
// Far more than any level needs; a planner going round in circles ends here.
constexpr int kMaxSteps = 4000;

std::uint8_t KeyFor(Move m) {
  switch (m) {
    case Move::Up:
      return input::kUp;
    case Move::Down:
      return input::kDown;
    case Move::Left:
      return input::kLeft;
    case Move::Right:
      return input::kRight;
  }
  return 0;
}

Move Heading(Direction direction) {
  switch (direction) {
    case Direction::Up:
      return Move::Up;
    case Direction::Down:
      return Move::Down;
    case Direction::Left:
      return Move::Left;
    case Direction::Right:
      return Move::Right;
  }
  return Move::Up;
}

Spot HeadNow(const GameState& state) {
  const Snake::Segment& h = state.snake->segments[1];
  return {static_cast<std::int8_t>(h.x), static_cast<std::int8_t>(h.y)};
}

Situation ReadSituation(const GameState& state) {
  Situation s;
  for (int x = 1; x <= kSide; ++x)
    for (int y = 1; y <= kSide; ++y) s.cells[x][y] = state.field->cells[x][y];
  const Snake& snake = *state.snake;
  for (int i = 1; i <= snake.length; ++i) {
    const Snake::Segment& seg = snake.segments[i];
    // The segment added by food waits off the field until the next step.
    if (i == snake.length && seg == Snake::kParkedTail) {
      s.growing = true;
      break;
    }
    s.body.push_back({static_cast<std::int8_t>(seg.x), static_cast<std::int8_t>(seg.y)});
  }
  s.heading = Heading(snake.direction);
  s.foodLeft = state.field->foodLeft;
  return s;
}

std::string Picture(const GameState& state) {
  std::ostringstream out;
  for (int y = 1; y <= kSide; ++y) {
    for (int x = 1; x <= kSide; ++x) {
      char c = '?';
      switch (state.field->cells[x][y]) {
        case Food:
          c = '*';
          break;
        case Exit:
          c = 'E';
          break;
        case Water:
          c = '~';
          break;
        case Mushroom:
          c = 'M';
          break;
        case Sand:
          c = 's';
          break;
        case Earth:
          c = '.';
          break;
        default:
          break;
      }
      for (int i = state.snake->length; i >= 1; --i)
        if (state.snake->segments[i].x == x && state.snake->segments[i].y == y)
          c = i == 1 ? '@' : 'o';
      out << c;
    }
    out << '\n';
  }
  return out.str();
}

// The game reads "<Level>.lev" from the folder it runs in.
class RunIn {
 public:
  explicit RunIn(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~RunIn() { std::filesystem::current_path(previous_); }
  RunIn(const RunIn&) = delete;
  RunIn& operator=(const RunIn&) = delete;

 private:
  std::filesystem::path previous_;
};

struct PlayResult {
  bool won = false;
  std::string failure;  // why not, with the field as it was
  int steps = 0;
  int ticks = 0;
  int eaten = 0;
  std::int32_t foodLeft = 0;
  std::int32_t length = 0;
};

// Starts `level` from the level files in `dir` as the game does after the level
// before it, then lets the planner play it tick by tick.
PlayResult PlayLevel(int level, const std::filesystem::path& dir, int maxSteps) {
  const RunIn run(dir);
  GameState state;
  test::FakeHost host;
  host.rate = kFrameRate;
  state.level = level - 1;
  StartLevel(state);

  // KREL_LEVELS_TRACE=1 shows every plan the player makes, for whoever designs a
  // level the player can't win.
  const bool trace = std::getenv("KREL_LEVELS_TRACE") != nullptr;
  SnakePlanner planner;
  std::vector<Move> plan;
  std::size_t next = 0;
  PlayResult r;
  auto fail = [&](const std::string& why) {
    r.failure = "level " + std::to_string(level) + ": " + why + "\n" + Picture(state);
    return r;
  };
  while (state.phase == Phase::Play) {
    if (r.steps >= maxSteps) return fail("not won within " + std::to_string(maxSteps) + " steps");
    // The first step always goes up: turns open only once the snake has moved.
    const bool planned = r.steps > 0;
    if (planned && next == plan.size()) {
      plan = planner.Plan(ReadSituation(state));
      next = 0;
      if (trace) {
        std::cout << "step " << r.steps << ", " << state.field->foodLeft << " food left, plan of "
                  << plan.size() << " moves\n"
                  << Picture(state);
      }
      if (plan.empty()) return fail("every move dies after step " + std::to_string(r.steps));
    }
    host.held = planned ? KeyFor(plan[next]) : 0;
    const Spot before = HeadNow(state);
    const std::int32_t points = state.field->foodLeft;
    PlayUpdate(state, host);
    ++r.ticks;
    if (state.field->foodLeft < points) ++r.eaten;
    if (state.phase == Phase::DeathPause)
      return fail("the snake died at step " + std::to_string(r.steps + 1));
    if (HeadNow(state) == before) continue;

    ++r.steps;
    if (planned) {
      if (HeadNow(state) != Moved(before, plan[next])) {
        return fail(std::string("the game did not move ") + MoveName(plan[next]) + " at step " +
                    std::to_string(r.steps));
      }
      ++next;
    }
  }
  r.won = state.phase == Phase::LevelCompletePause;
  r.foodLeft = state.field->foodLeft;
  r.length = state.snake->length;
  return r;
}

class LevelPlay : public ::testing::TestWithParam<int> {};

TEST_P(LevelPlay, IsWonByThePlayer) {
  const int level = GetParam();
  const PlayResult r = PlayLevel(level, KREL_RUN_DIR, kMaxSteps);
  ASSERT_TRUE(r.won) << r.failure;
  EXPECT_EQ(r.eaten, 10);
  EXPECT_EQ(r.foodLeft, 0);
  EXPECT_EQ(r.length, 10 * level + 10);
  std::cout << "[ level " << level << " ] won in " << r.steps << " steps (" << r.ticks
            << " ticks at " << kFrameRate << " frames/s)\n";
  RecordProperty("steps", r.steps);
}

// Keeps every rule the build checks and still can't be won: one food lies in a room
// of nine cells behind a corridor one cell wide. A snake of ten or more can't fit in
// the room to turn round, so its own body blocks the way out. The player must come
// back without a win rather than claim one.
TEST(LevelPlayer, DoesNotWinALevelThatCannotBeWon) {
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

  const auto dir = std::filesystem::temp_directory_path() /
                   ("krel_levels_unwinnable_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_EQ(levelc::WriteLevelFile((dir / "1.lev").string(), parsed.level.grid), "");
  const PlayResult r = PlayLevel(1, dir, 300);
  std::filesystem::remove_all(dir);

  EXPECT_FALSE(r.won);
  EXPECT_EQ(r.eaten, 9) << r.failure;
  EXPECT_NE(r.failure.find("not won within 300 steps"), std::string::npos) << r.failure;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelPlay, ::testing::Range(1, kPlayedLevels + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace krel::levels_test
