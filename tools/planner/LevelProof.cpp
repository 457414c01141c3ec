/*
 * Shows a level can be won by playing it through the game's own PlayUpdate, with SnakePlanner
 * choosing the keys. ProveLevel builds the start state from the grid and then loops update by
 * update. Whenever the current plan is used up it asks for a new one, holds the next planned
 * move's key in ProofHost, and records each step the head actually takes. ReadSituation and
 * HeadNow turn the GameState into the planner's terms, and Picture draws it for tracing. Play ends
 * on a win, a death, a step limit, a stall, repeated failed searches, or a game move that differs
 * from the plan.
 */
#include "LevelProof.h"

#include <memory>

#include "common/Input.h"
#include "game/GameState.h"
#include "game/Host.h"
#include "game/Levels.h"
#include "game/Play.h"

namespace krel::planner {

namespace {

// A third of this is one tick a step, which the play update treats exactly as the
// twenty ticks a step of a real 60 frames a second: turns wait for a step, and the
// checks between steps find what they found at it.
constexpr std::int32_t kFrameRate = 3;

// The machine the rules see while the planner plays: keys held, nothing drawn or heard.
class ProofHost final : public Host {
 public:
  // Input is whatever ProveLevel put in held before the update; polling changes nothing.
  void PollInputStates() override {}
  std::uint8_t InputStates() const override { return held; }
  void PlaySound(Sound) override {}
  std::int32_t FrameRate() const override { return kFrameRate; }
  void DrawPauseScreen() override {}
  void EndProgram() override {}

  // Set before each PlayUpdate; 0 holds no key.
  std::uint8_t held = 0;
};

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

// segments counts from 1, and segment 1 is the head.
Spot HeadNow(const GameState& state) {
  const Snake::Segment& h = state.snake->segments[1];
  return {static_cast<std::int8_t>(h.x), static_cast<std::int8_t>(h.y)};
}

// Copies the field and the body, head first. A tail parked at kParkedTail becomes the growing flag
// instead of a body cell.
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

// The level's start as StartLevel makes it, with the cells from memory rather than
// from the level's file.
GameState StartOn(const StartRow& row, int level, const LevelGrid& grid) {
  GameState state;
  state.level = level;
  state.startX = row.startX;
  state.startY = row.startY;
  state.field = std::make_unique<Field>();
  for (int x = 1; x <= kFieldSide; ++x)
    for (int y = 1; y <= kFieldSide; ++y) state.field->cells[x][y] = grid.At(x, y);
  // Only level, start and field are set here; every other part of GameState keeps its default.
  state.snake = std::make_unique<Snake>(row.length, row.startX, row.startY);
  return state;
}

std::string Picture(const GameState& state) {
  static constexpr char kKinds[] = "*E~Ms.";
  std::string out;
  for (int y = 1; y <= kSide; ++y) {
    for (int x = 1; x <= kSide; ++x) {
      const std::int32_t kind = state.field->cells[x][y];
      // kKinds is indexed by the cell value, so Food through Earth must be consecutive in that
      // order; other values print '?'.
      char c = kind >= Food && kind <= Earth ? kKinds[kind] : '?';
      // Segments are drawn from the tail toward the head, so '@' wins where segments share a cell.
      for (int i = state.snake->length; i >= 1; --i)
        if (state.snake->segments[i].x == x && state.snake->segments[i].y == y)
          c = i == 1 ? '@' : 'o';
      out += c;
    }
    out += '\n';
  }
  return out;
}

// Meant for one orthogonal step: a change in y decides first, else the x change. Equal spots would
// read as Right, so the caller compares them first.
Move StepTaken(Spot before, Spot after) {
  if (after.y < before.y) return Move::Up;
  if (after.y > before.y) return Move::Down;
  return after.x < before.x ? Move::Left : Move::Right;
}

}  // namespace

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

Proof ProveLevel(int level, const LevelGrid& grid, int maxSteps, const ProofTrace& trace) {
  Proof proof;
  const StartRow* row = StartRowOf(level);
  if (!row) {
    proof.why = "level " + std::to_string(level) + " has no start: levels are 1 to " +
                std::to_string(kLevelCount);
    return proof;
  }
  GameState state = StartOn(*row, level, grid);
  ProofHost host;
  SnakePlanner planner;
  std::vector<Move> plan;
  std::size_t next = 0;
  int lastMeal = 0;
  // Returns a copy of proof holding the head as it is at the moment of the call.
  auto stop = [&](std::string why) {
    proof.stuckAt = HeadNow(state);
    proof.why = std::move(why);
    return proof;
  };
  while (state.phase == Phase::Play) {
    const int steps = static_cast<int>(proof.moves.size());
    // Limits count steps the head has taken, not updates.
    if (steps >= maxSteps) {
      return stop("no win found within " + std::to_string(maxSteps) + " steps");
    }
    // lastMeal is the step count right after the latest meal, so a snake that last ate at step 100
    // gives up at step 500.
    if (steps - lastMeal >= kStallSteps) {
      return stop("no win found: nothing eaten in " + std::to_string(kStallSteps) +
                  " steps, with " + std::to_string(kLevelFood - proof.eaten) + " food left");
    }
    // The first step always goes up: turns open only once the snake has moved.
    const bool planned = steps > 0;
    // A plan is fetched only when the previous one is used up. A single wandering move is
    // therefore replanned after one step.
    if (planned && next == plan.size()) {
      plan = planner.Plan(ReadSituation(state));
      next = 0;
      // FailedSearches counts failures in a row, reset by any search that succeeds.
      if (planner.FailedSearches() >= kGiveUpSearches) {
        return stop("no win found: no safe way to the next food in " +
                    std::to_string(kGiveUpSearches) + " tries, with " +
                    std::to_string(kLevelFood - proof.eaten) + " food left");
      }
      if (trace) {
        trace("step " + std::to_string(steps) + ", " + std::to_string(state.field->foodLeft) +
              " food left, plan of " + std::to_string(plan.size()) + " moves\n" + Picture(state));
      }
      if (plan.empty())
        return stop("no win found: every move dies after step " + std::to_string(steps));
    }
    // The key stays held on every update until the head moves; next only advances on a move.
    host.held = planned ? KeyFor(plan[next]) : 0;
    const Spot before = HeadNow(state);
    const std::int32_t food = state.field->foodLeft;
    PlayUpdate(state, host);
    if (state.field->foodLeft < food) {
      ++proof.eaten;
      lastMeal = steps + 1;
    }
    const Spot after = HeadNow(state);
    if (after != before) {
      proof.moves.push_back(StepTaken(before, after));
      if (planned) {
        // A differing move means the plan no longer matches the game, so continuing it could
        // mislead.
        if (proof.moves.back() != plan[next]) {
          return stop(std::string("no win found: the game did not move ") + MoveName(plan[next]) +
                      " at step " + std::to_string(proof.moves.size()));
        }
        ++next;
      }
    }
    // Checked after the step is recorded, so the reported count includes the fatal move.
    if (state.phase == Phase::DeathPause) {
      return stop("no win found: the snake died at step " + std::to_string(proof.moves.size()));
    }
  }
  // Play can also leave Play by other phases; only LevelCompletePause counts as a win.
  proof.won = state.phase == Phase::LevelCompletePause;
  return proof;
}

// Example: Up, Up, Left gives "UUL".
std::string MoveLetters(const std::vector<Move>& moves) {
  std::string letters;
  letters.reserve(moves.size());
  for (const Move m : moves) {
    switch (m) {
      case Move::Up:
        letters += 'U';
        break;
      case Move::Down:
        letters += 'D';
        break;
      case Move::Left:
        letters += 'L';
        break;
      case Move::Right:
        letters += 'R';
        break;
    }
  }
  return letters;
}

}  // namespace krel::planner
