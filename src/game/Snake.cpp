#include "game/Snake.h"

#include "game/GameState.h"
#include "game/Platform.h"

namespace krel {

Snake::Snake(GameState& state) {
  if (state.level >= 1 && state.level <= static_cast<std::int32_t>(kStartTable.size())) {
    const StartRow& row = kStartTable[state.level - 1];
    length = row.length;
    state.startX = row.startX;
    state.startY = row.startY;
  } else {
    state.startHighlighted = true;
    state.mode = Mode::Menu;
  }

  // Ten columns of ten, snaking down and up, head at the top of the leftmost column.
  // Every layout flips ten times, so each begins where the last began.
  std::int32_t k = 0;
  for (std::int32_t i = 1; i <= 10; ++i) {
    for (std::int32_t j = 1; j <= 10; ++j) {
      ++k;
      segments[k].y = state.layoutFlipped ? state.startY - j : state.startY - 11 + j;
      segments[k].x = state.startX + i;
      if (j == 10) state.layoutFlipped = !state.layoutFlipped;
    }
  }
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

void Turn(GameState& state, std::uint8_t held, std::uint8_t key, Direction to) {
  Snake& snake = *state.snake;
  if ((held & key) && snake.direction != Opposite(to) && state.canTurn) {
    state.canTurn = false;
    snake.direction = to;
  }
}

void Step(Snake& snake) {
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

}  // namespace

void PlayUpdate(GameState& state, Platform& host) {
  Snake& snake = *state.snake;
  Field& field = *state.field;

  host.PollInputStates();
  const std::uint8_t held = host.InputStates();
  // Fixed order: left, right, up, down. Each accepted test clears canTurn, so the
  // first held key in this order wins, including the key of the current direction.
  Turn(state, held, input::kLeft, Direction::Left);
  Turn(state, held, input::kRight, Direction::Right);
  Turn(state, held, input::kUp, Direction::Up);
  Turn(state, held, input::kDown, Direction::Down);

  ++state.tickCount;
  snake.stepTicks = host.FrameRate() / 3;
  if (snake.stepTicks == 0) return;

  if (state.tickCount >= snake.stepTicks) {
    host.PlaySound("worm");
    state.tickCount = 0;
    state.canTurn = true;
    Step(snake);
  }

  // The checks run on every tick that got this far, stepped or not; each reads the
  // cell under the head afresh.
  const Snake::Segment head = snake.segments[1];
  if (field.CellUnderHead(head.x, head.y) == Food) {
    field.Cell(head.x, head.y) = Earth;
    host.PlaySound("eat");
    // The store holds 110 segments: food beyond that still counts but adds no segment.
    if (snake.length < Snake::kMaxSegments) {
      ++snake.length;
      // Parked off the field until the next step copies the old tail into it, so the
      // snake grows at its tail.
      snake.segments[snake.length] = {100, 100};
    }
    --field.foodLeft;
  }
  const std::int32_t cell = field.CellUnderHead(head.x, head.y);
  if (cell == Exit && field.foodLeft == 0) CompleteLevel(state);
  if (!IsSafeCell(cell)) {
    host.PlaySound("boom");
    Die(state);
  }
  // Ordered pairs on purpose: two segments on one cell sound "boom" twice.
  for (std::int32_t i = 1; i <= snake.length; ++i) {
    for (std::int32_t j = 1; j <= snake.length; ++j) {
      if (j != i && snake.segments[i] == snake.segments[j]) {
        host.PlaySound("boom");
        Die(state);
      }
    }
  }
}

}  // namespace krel
