#include "game/Snake.h"

#include <algorithm>

#include "game/GameState.h"
#include "game/Platform.h"

namespace krel {

std::array<Snake::Segment, Snake::kLayoutSegments> StartLayout(std::int32_t startX,
                                                               std::int32_t startY) {
  std::array<Snake::Segment, Snake::kLayoutSegments> layout{};
  std::size_t k = 0;
  bool upwards = false;
  for (std::int32_t i = 1; i <= 10; ++i) {
    for (std::int32_t j = 1; j <= 10; ++j)
      layout[k++] = {startX + i, upwards ? startY - j : startY - 11 + j};
    upwards = !upwards;
  }
  return layout;
}

Snake::Snake(std::int32_t liveSegments, std::int32_t startX, std::int32_t startY)
    : length(liveSegments) {
  // The whole layout is laid, live or not: the segments past the tail are where
  // the snake grows into.
  const auto layout = StartLayout(startX, startY);
  std::copy(layout.begin(), layout.end(), segments.begin() + 1);
}

const StartRow* StartRowOf(std::int32_t level) {
  if (level < 1 || level > kLevelCount) return nullptr;
  return &kStartTable[static_cast<std::size_t>(level - 1)];
}

void Die(GameState& state) {
  state.tickCount = 0;
  state.phase = Phase::DeathPause;
}

void CompleteLevel(GameState& state) {
  state.tickCount = 0;
  state.phase = Phase::LevelCompletePause;
}

namespace {

Direction Opposite(Direction d) {
  switch (d) {
    case Direction::Up:
      return Direction::Down;
    case Direction::Down:
      return Direction::Up;
    case Direction::Left:
      return Direction::Right;
    case Direction::Right:
      break;
  }
  return Direction::Left;
}

void TurnIfHeld(GameState& state, std::uint8_t held, std::uint8_t key, Direction to) {
  Snake& snake = *state.snake;
  if ((held & key) && snake.direction != Opposite(to) && state.canTurn) {
    state.canTurn = false;
    snake.direction = to;
  }
}

// One turn a step, tested in a fixed order: left, right, up, down. Each accepted
// test clears canTurn, so the first held key in this order wins.
// Kept oddity "Holding the key of the current direction blocks the turns tested
// after it": that key takes the step's one turn too.
void Turn(GameState& state, Platform& host) {
  host.PollInputStates();
  const std::uint8_t held = host.InputStates();
  TurnIfHeld(state, held, input::kLeft, Direction::Left);
  TurnIfHeld(state, held, input::kRight, Direction::Right);
  TurnIfHeld(state, held, input::kUp, Direction::Up);
  TurnIfHeld(state, held, input::kDown, Direction::Down);
}

void MoveOneCell(Snake& snake) {
  if (snake.length < 2) return;
  for (std::int32_t j = snake.length; j >= 2; --j) snake.segments[j] = snake.segments[j - 1];
  Snake::Segment& head = snake.segments[1];
  switch (snake.direction) {
    case Direction::Up:
      --head.y;
      break;
    case Direction::Down:
      ++head.y;
      break;
    case Direction::Left:
      --head.x;
      break;
    case Direction::Right:
      ++head.x;
      break;
  }
}

// The snake steps once every third of the measured frame rate's ticks. Returns
// false while the rate gives no step period yet: then nothing else happens.
// Kept oddity "The first step of a level may come at once": the count keeps rising
// while the rate reads 0.
bool StepWhenDue(GameState& state, Platform& host) {
  ++state.tickCount;
  const std::int32_t stepTicks = host.FrameRate() / 3;
  if (stepTicks == 0) return false;
  if (state.tickCount >= stepTicks) {
    host.PlaySound(Sound::Worm);
    state.tickCount = 0;
    state.canTurn = true;
    MoveOneCell(*state.snake);
  }
  return true;
}

void EatFoodUnderHead(GameState& state, Platform& host) {
  Snake& snake = *state.snake;
  Field& field = *state.field;
  const Snake::Segment head = snake.segments[1];
  if (field.CellUnderHead(head.x, head.y) != Food) return;
  field.Cell(head.x, head.y) = Earth;
  host.PlaySound(Sound::Eat);
  // The store holds 110 segments: food beyond that still counts but adds no segment.
  if (snake.length < Snake::kMaxSegments) {
    ++snake.length;
    snake.segments[snake.length] = Snake::kParkedTail;
  }
  --field.foodLeft;
}

void ApplyCellUnderHead(GameState& state, Platform& host) {
  const Field& field = *state.field;
  const Snake::Segment head = state.snake->segments[1];
  const std::int32_t cell = field.CellUnderHead(head.x, head.y);
  // Kept oddity "More than ten food cells close the exit for good": only exactly
  // zero food left opens it.
  if (cell == Exit && field.foodLeft == 0) CompleteLevel(state);
  if (!IsSafeCell(cell)) {
    host.PlaySound(Sound::Boom);
    Die(state);
  }
}

void CheckBodyCollision(GameState& state, Platform& host) {
  const Snake& snake = *state.snake;
  // Kept oddity "A body segment on the head's cell sounds "boom" twice": the pairs
  // are ordered, so each meeting is found twice.
  for (std::int32_t i = 1; i <= snake.length; ++i) {
    for (std::int32_t j = 1; j <= snake.length; ++j) {
      if (j != i && snake.segments[i] == snake.segments[j]) {
        host.PlaySound(Sound::Boom);
        Die(state);
      }
    }
  }
}

}  // namespace

void PlayUpdate(GameState& state, Platform& host) {
  Turn(state, host);
  if (!StepWhenDue(state, host)) return;
  // The checks run on every tick that got this far, stepped or not; each reads the
  // cell under the head afresh.
  EatFoodUnderHead(state, host);
  ApplyCellUnderHead(state, host);
  CheckBodyCollision(state, host);
}

}  // namespace krel
