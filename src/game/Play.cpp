#include "game/Play.h"

#include "common/Input.h"
#include "game/GameState.h"
#include "game/Host.h"

namespace krel {

void Die(GameState& state) {
  state.tickCount = 0;
  state.phase = Phase::DeathPause;
}

void CompleteLevel(GameState& state) {
  state.tickCount = 0;
  state.phase = Phase::LevelCompletePause;
}

namespace {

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
void Turn(GameState& state, Host& host) {
  host.PollInputStates();
  const std::uint8_t held = host.InputStates();
  TurnIfHeld(state, held, input::kLeft, Direction::Left);
  TurnIfHeld(state, held, input::kRight, Direction::Right);
  TurnIfHeld(state, held, input::kUp, Direction::Up);
  TurnIfHeld(state, held, input::kDown, Direction::Down);
}

// The snake steps once every third of the measured frame rate's ticks. Returns
// false while the rate gives no step period yet: then nothing else happens.
// Kept oddity "The first step of a level may come at once": the count keeps rising
// while the rate reads 0.
bool StepWhenDue(GameState& state, Host& host) {
  ++state.tickCount;
  const std::int32_t stepTicks = host.FrameRate() / 3;
  if (stepTicks == 0) return false;
  if (state.tickCount >= stepTicks) {
    host.PlaySound(Sound::Worm);
    state.tickCount = 0;
    state.canTurn = true;
    state.snake->MoveOneCell();
  }
  return true;
}

void EatFoodUnderHead(GameState& state, Host& host) {
  Field& field = *state.field;
  const Snake::Segment head = state.snake->segments[1];
  if (field.CellUnderHead(head.x, head.y) != Food) return;
  field.Cell(head.x, head.y) = Earth;
  host.PlaySound(Sound::Eat);
  state.snake->Grow();
  --field.foodLeft;
}

void ApplyCellUnderHead(GameState& state, Host& host) {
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

void CheckBodyCollision(GameState& state, Host& host) {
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

void PlayUpdate(GameState& state, Host& host) {
  Turn(state, host);
  if (!StepWhenDue(state, host)) return;
  // The checks run on every tick that got this far, stepped or not; each reads the
  // cell under the head afresh.
  EatFoodUnderHead(state, host);
  ApplyCellUnderHead(state, host);
  CheckBodyCollision(state, host);
}

}  // namespace krel
