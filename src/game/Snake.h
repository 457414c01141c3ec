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
  // Every level's layout: ten columns of ten.
  static constexpr std::int32_t kLayoutSegments = 100;

  struct Segment {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Segment&, const Segment&) = default;
  };
  // Where a segment waits when food has just made the snake longer: off the field,
  // until the next step copies the old tail into it.
  static constexpr Segment kParkedTail{100, 100};

  // A snake of `length` live segments laid out from (startX, startY), heading up.
  Snake(std::int32_t length, std::int32_t startX, std::int32_t startY);

  std::int32_t length = 0;
  Direction direction = Direction::Up;
  // Index 0 is unused so that segments keep their 1-based numbers.
  std::array<Segment, kMaxSegments + 1> segments{};
};

// Ten columns of ten below and right of (startX, startY), down the first and up the
// next, head at the top of the leftmost column. Shared with the level checker, which
// must see the snake where the game puts it.
std::array<Snake::Segment, Snake::kLayoutSegments> StartLayout(std::int32_t startX,
                                                               std::int32_t startY);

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
inline constexpr std::int32_t kLevelCount = static_cast<std::int32_t>(kStartTable.size());

// The start table's row for a played level, or null past the last one.
const StartRow* StartRowOf(std::int32_t level);

// Both end play and start a pause; they touch nothing but the phase and tick count.
void Die(GameState& state);
void CompleteLevel(GameState& state);

// The second half of a play tick: poll, turn, step, and the rules of the cell
// under the head.
void PlayUpdate(GameState& state, Platform& host);

}  // namespace krel
