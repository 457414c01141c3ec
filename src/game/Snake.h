#pragma once

#include <array>
#include <cstdint>

namespace krel {

enum class Direction { Up, Down, Left, Right };

Direction Opposite(Direction d);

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

  // Every segment takes the place of the one before it and the head moves one cell
  // in the snake's direction; a snake shorter than two segments stays where it is.
  void MoveOneCell();
  // One segment more, parked until the next step.
  void Grow();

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

}  // namespace krel
