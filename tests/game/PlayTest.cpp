#include <gtest/gtest.h>

#include "common/Input.h"
#include "game/GameState.h"
#include "game/Levels.h"
#include "game/Play.h"
#include "support/FakeHost.h"
#include "support/TestFiles.h"

namespace krel {
namespace {

using Seg = Snake::Segment;
using test::FakeHost;

// A fresh game state with level `level`'s field (all earth unless changed) and snake.
class PlayTest : public ::testing::Test {
 protected:
  Snake& Start(int level, std::int32_t fill = Earth) {
    state.level = level;
    state.field = std::make_unique<Field>();
    for (int x = 1; x <= kFieldSide; ++x)
      for (int y = 1; y <= kFieldSide; ++y) state.field->Cell(x, y) = fill;
    const StartRow& row = *StartRowOf(level);
    state.snake = std::make_unique<Snake>(row.length, row.startX, row.startY);
    return *state.snake;
  }
  // Runs ticks until the next step has been taken (frame rate 60: every 20th tick).
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) PlayUpdate(state, host);
  }
  // Level 1's field with a snake laid out by hand, head first.
  Snake& Shaped(std::initializer_list<Seg> segments, Direction direction) {
    Snake& snake = Start(1);
    snake.length = 0;
    for (const Seg& seg : segments) snake.segments[++snake.length] = seg;
    snake.direction = direction;
    return snake;
  }
  int Count(const std::string& sound) const {
    return static_cast<int>(std::count(host.sounds.begin(), host.sounds.end(), sound));
  }

  GameState state;
  FakeHost host;
};

TEST_F(PlayTest, LayoutOfTheStartTable) {
  struct Case {
    int level;
    int length;
    std::vector<std::pair<int, Seg>> entries;
  };
  // Every level's head and tail, and level 1's layout beyond its length.
  const Case cases[] = {
      {1,
       10,
       {{1, {25, 25}},
        {2, {25, 26}},
        {10, {25, 34}},
        {11, {26, 34}},
        {20, {26, 25}},
        {21, {27, 25}},
        {100, {34, 25}},
        {101, {0, 0}},
        {110, {0, 0}}}},
      {2, 20, {{1, {4, 18}}, {10, {4, 27}}, {11, {5, 27}}, {20, {5, 18}}}},
      {3, 30, {{1, {35, 25}}, {30, {37, 34}}}},
      {4, 40, {{1, {2, 28}}, {40, {5, 28}}}},
      {5, 50, {{1, {31, 28}}, {50, {35, 37}}}},
      {6, 60, {{1, {31, 28}}, {60, {36, 28}}}},
      {7, 70, {{1, {29, 25}}, {70, {35, 34}}}},
      {8, 80, {{1, {30, 28}}, {80, {37, 28}}}},
      {9, 90, {{1, {21, 18}}, {90, {29, 27}}}},
      {10, 100, {{1, {28, 29}}, {100, {37, 29}}}},
  };
  for (const Case& c : cases) {
    state = GameState{};
    Snake& snake = Start(c.level);
    EXPECT_EQ(snake.length, c.length) << "level " << c.level;
    EXPECT_EQ(snake.direction, Direction::Up);
    for (const auto& [index, seg] : c.entries)
      EXPECT_EQ(snake.segments[index], seg) << "level " << c.level << " entry " << index;
  }
}

TEST_F(PlayTest, TurnArbitration) {
  using D = Direction;
  struct Case {
    const char* name;
    Direction direction;
    std::uint8_t held;
    bool canTurn;
    Direction expect;
    bool canTurnAfter;
  };
  const Case cases[] = {
      {"left beats up", D::Up, input::kLeft | input::kUp, true, D::Left, false},
      {"left beats right", D::Up, input::kLeft | input::kRight, true, D::Left, false},
      {"up beats down", D::Left, input::kUp | input::kDown, true, D::Up, false},
      {"reversal refused", D::Up, input::kDown, true, D::Up, true},
      {"own key takes the turn", D::Left, input::kLeft | input::kUp, true, D::Left, false},
      {"right key blocks up and down", D::Right, input::kRight | input::kDown, true, D::Right,
       false},
      {"own key up does not block left", D::Up, input::kUp | input::kLeft, true, D::Left, false},
      {"no turn without the permission", D::Up, input::kLeft, false, D::Up, false},
      {"right then down: right wins", D::Up, input::kRight | input::kDown, true, D::Right, false},
  };
  for (const Case& c : cases) {
    state = GameState{};
    Start(1);
    state.snake->direction = c.direction;
    state.canTurn = c.canTurn;
    host.held = c.held;
    host.rate = 2;  // no step, so only the turn shows
    PlayUpdate(state, host);
    EXPECT_EQ(state.snake->direction, c.expect) << c.name;
    EXPECT_EQ(state.canTurn, c.canTurnAfter) << c.name;
  }
}

TEST_F(PlayTest, BelowTwoSegmentsNothingMoves) {
  for (std::int32_t length : {0, 1}) {
    state = GameState{};
    host.sounds.clear();
    Snake& snake = Start(1);
    snake.length = length;
    Ticks(20);
    EXPECT_EQ(host.sounds.front(), "worm") << length;
    EXPECT_EQ(snake.segments[1], (Seg{25, 25})) << "not even the head, at length " << length;
  }
}

TEST_F(PlayTest, SecondTurnWaitsForTheNextStep) {
  Start(1);
  state.canTurn = true;
  host.held = input::kLeft;
  PlayUpdate(state, host);
  host.held = input::kUp;
  PlayUpdate(state, host);
  EXPECT_EQ(state.snake->direction, Direction::Left);
  Ticks(18);  // the 20th tick steps, and the turn permission comes back
  EXPECT_TRUE(state.canTurn);
  EXPECT_EQ(state.snake->segments[1], (Seg{24, 25}));
  PlayUpdate(state, host);
  EXPECT_EQ(state.snake->direction, Direction::Up);
}

TEST_F(PlayTest, StepTimingFollowsTheFrameRate) {
  struct Case {
    std::int32_t rate;
    int stepTicks;
  };
  for (const Case& c : {Case{60, 20}, Case{85, 28}, Case{100, 33}}) {
    state = GameState{};
    host.sounds.clear();
    Start(1);
    host.rate = c.rate;
    Ticks(c.stepTicks - 1);
    EXPECT_EQ(state.tickCount, c.stepTicks - 1);
    EXPECT_EQ(state.snake->segments[1], (Seg{25, 25})) << c.rate;
    Ticks(1);
    EXPECT_EQ(state.tickCount, 0);
    EXPECT_EQ(state.snake->segments[1], (Seg{25, 24})) << c.rate;
    EXPECT_EQ(state.snake->segments[10], (Seg{25, 33}));
    EXPECT_EQ(host.sounds, std::vector<std::string>{"worm"});
  }
}

TEST_F(PlayTest, NoStepAndNoChecksWhileStepTicksIsZero) {
  Start(1, Water);  // deadly under the head, but nothing may look
  for (std::int32_t rate : {0, 2}) {
    host.rate = rate;
    Ticks(50);
    EXPECT_EQ(state.phase, Phase::Play);
    EXPECT_TRUE(host.sounds.empty());
  }
  EXPECT_EQ(state.tickCount, 100);
  // The first tick with a step period steps at once: TickCount is far past it.
  host.rate = 60;
  Ticks(1);
  EXPECT_EQ(host.sounds, (std::vector<std::string>{"worm", "boom"}));
  EXPECT_EQ(state.phase, Phase::DeathPause);
}

TEST_F(PlayTest, StartCellIsExaminedOnTheFirstCheckedTick) {
  Start(1);
  state.field->Cell(25, 25) = Food;
  host.rate = 60;
  Ticks(1);
  EXPECT_EQ(host.sounds, std::vector<std::string>{"eat"});
  EXPECT_EQ(state.snake->length, 11);

  state = GameState{};
  host.sounds.clear();
  Start(1);
  state.field->Cell(25, 25) = 1000;
  Ticks(1);
  EXPECT_EQ(host.sounds, std::vector<std::string>{"boom"});
  EXPECT_EQ(state.phase, Phase::DeathPause);
}

TEST_F(PlayTest, EatingGrowsAtTheTail) {
  Start(1);
  state.field->Cell(25, 24) = Food;
  Ticks(20);
  const Snake& s = *state.snake;
  EXPECT_EQ(state.field->Cell(25, 24), Earth);
  EXPECT_EQ(s.length, 11);
  EXPECT_EQ(state.field->foodLeft, 9);
  EXPECT_EQ(s.segments[11], (Seg{100, 100}));
  EXPECT_EQ(host.sounds, (std::vector<std::string>{"worm", "eat"}));
  Ticks(20);
  EXPECT_EQ(s.segments[11], (Seg{25, 33})) << "the old tail's cell";
  EXPECT_EQ(s.segments[10], (Seg{25, 32}));
  EXPECT_EQ(state.phase, Phase::Play);
}

TEST_F(PlayTest, LengthStopsAtTheStoreButFoodStillCounts) {
  Start(10);  // 100 segments
  state.snake->length = 110;
  for (int i = 1; i <= 10; ++i) state.snake->segments[100 + i] = {i, 20};
  state.field->Cell(28, 28) = Food;
  Ticks(20);
  EXPECT_EQ(state.snake->length, 110);
  EXPECT_EQ(state.field->Cell(28, 28), Earth);
  EXPECT_EQ(state.field->foodLeft, 9);
  EXPECT_EQ(Count("eat"), 1);
}

TEST_F(PlayTest, HeadIntoTheLeavingTailIsSafeButNotRightAfterEating) {
  // A 4-segment ring: head (5,5) moving down into (5,6), where the tail sits.
  const std::initializer_list<Seg> ring = {{5, 5}, {6, 5}, {6, 6}, {5, 6}};
  Snake& s = Shaped(ring, Direction::Down);
  Ticks(20);
  EXPECT_EQ(state.phase, Phase::Play);
  EXPECT_EQ(s.segments[1], (Seg{5, 6}));

  // Same ring, but the head has just eaten: the parked tail follows the old tail's
  // cell, so that cell is still occupied when the head arrives.
  state = GameState{};
  host.sounds.clear();
  Snake& t = Shaped(ring, Direction::Down);
  state.field->Cell(5, 5) = Food;  // eaten on the first checked tick, before any step
  Ticks(1);
  ASSERT_EQ(t.length, 5);
  Ticks(19);
  EXPECT_EQ(state.phase, Phase::DeathPause);
  EXPECT_EQ(Count("boom"), 2);
}

TEST_F(PlayTest, CellRules) {
  struct Case {
    std::int32_t cell;
    std::int32_t points;
    Phase phase;
    int booms;
  };
  const Case cases[] = {
      {Exit, 1, Phase::Play, 0},         {Exit, 0, Phase::LevelCompletePause, 0},
      {Exit, -1, Phase::Play, 0},  // more food than ten eaten: closed for good
      {Water, 10, Phase::DeathPause, 1}, {Mushroom, 10, Phase::DeathPause, 1},
      {Sand, 10, Phase::DeathPause, 1},  {6, 10, Phase::DeathPause, 1},
      {-1, 10, Phase::DeathPause, 1},    {Earth, 10, Phase::Play, 0},
  };
  for (const Case& c : cases) {
    state = GameState{};
    host.sounds.clear();
    Start(1);
    state.field->Cell(25, 24) = c.cell;
    state.field->foodLeft = c.points;
    Ticks(20);
    EXPECT_EQ(state.phase, c.phase) << "cell " << c.cell;
    EXPECT_EQ(Count("boom"), c.booms) << "cell " << c.cell;
    if (c.phase != Phase::Play) {
      EXPECT_EQ(state.tickCount, 0);
    }
  }
}

TEST_F(PlayTest, SelfCollisionBoomsTwiceAndBeatsTheOpenExit) {
  // Moving right into (6,5), which segment 4 moves onto as well.
  Shaped({{5, 5}, {5, 6}, {6, 6}, {6, 5}, {6, 4}}, Direction::Right);
  state.snake->segments[6] = {5, 4};  // beyond Length: not part of the snake
  state.field->Cell(6, 5) = Exit;
  state.field->foodLeft = 0;
  Ticks(20);
  EXPECT_EQ(Count("boom"), 2);
  EXPECT_EQ(state.phase, Phase::DeathPause) << "the later Die decides";
}

TEST_F(PlayTest, HeadLeavingTheStoreDiesInsteadOfReadingBeyondIt) {
  Snake& s = Shaped({{25, 1}, {25, 2}, {25, 3}, {25, 4}}, Direction::Up);
  Ticks(20);  // up from row 1 to row 0
  EXPECT_EQ(s.segments[1], (Seg{25, 0}));
  EXPECT_EQ(state.phase, Phase::DeathPause);
  EXPECT_EQ(Count("boom"), 1);
}

TEST_F(PlayTest, HeadBeyondTheFieldFindsFoodInTheStore) {
  // A level whose ring of deadly cells is broken lets the head out to column 41: the
  // store's unused cells are food there, unseen.
  Snake& s = Shaped({{40, 5}, {39, 5}, {38, 5}, {37, 5}}, Direction::Right);
  Ticks(20);
  EXPECT_EQ(s.segments[1], (Seg{41, 5}));
  EXPECT_EQ(state.phase, Phase::Play);
  EXPECT_EQ(Count("eat"), 1);
  EXPECT_EQ(s.length, 5);
  EXPECT_EQ(state.field->foodLeft, kLevelFood - 1);
  EXPECT_EQ(state.field->Cell(41, 5), Earth) << "eaten, as a food cell on the field would be";
}

}  // namespace
}  // namespace krel
