#pragma once

#include <array>
#include <cstdint>

namespace krel {

class Platform;
struct GameState;

enum class Direction { Up, Down, Left, Right };

// The snake. Segment 1 is the head, segment `length` the tail.
class Snake {
 public:
  static constexpr std::int32_t kMaxSegments = 110;

  struct Segment {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Segment&, const Segment&) = default;
  };

  // Lays the snake out for the state's level and records where it starts. Past the
  // last level there is no layout to take, and the game goes back to the menu.
  explicit Snake(GameState& state);

  std::int32_t length = 0;
  std::int32_t stepTicks = 0;
  Direction direction = Direction::Up;
  // Index 0 is unused so that segments keep their 1-based numbers.
  std::array<Segment, kMaxSegments + 1> segments{};
};

// Where each level's snake starts.
struct StartRow {
  std::int32_t length;
  std::int32_t startX;
  std::int32_t startY;
};
inline constexpr std::array<StartRow, 10> kStartTable{{
    {10, 24, 35},
    {20, 3, 28},
    {30, 34, 35},
    {40, 1, 38},
    {50, 30, 38},
    {60, 30, 38},
    {70, 28, 35},
    {80, 29, 38},
    {90, 20, 28},
    {100, 27, 39},
}};

// Both end play and start a pause; they touch nothing but the phase and tick count.
void Die(GameState& state);
void CompleteLevel(GameState& state);

// The second half of a play tick: poll, turn, step, and the rules of the cell
// under the head.
void PlayUpdate(GameState& state, Platform& host);

}  // namespace krel
